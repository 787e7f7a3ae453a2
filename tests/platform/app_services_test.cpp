/*
 * Checks which addresses pass as web addresses and that the processes started to open one do not
 * linger as zombies. The second test puts its own xdg-open first on the PATH, opens three
 * addresses, then polls /proc until this process has no children left. It counts children of the
 * whole test process, so it has to start with none.
 */
#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/log.h"
#include "platform/services.h"

namespace septet {
namespace {

namespace fs = std::filesystem;

TEST(AppServicesTest, OnlyWebAddressesWithAHostAreOpened) {
    for (const char* url : {"https://example.org", "http://example.org/septet?a=1#top", "HTTPS://Example.org",
                            "http://[::1]:8080/", "https://1.2.3.4"})
        EXPECT_TRUE(AppServices::IsWebAddress(url)) << url;
    for (const char* url : {"http:///etc/passwd", "https://", "http://", "https://?x", "http://#a", "http:// a",
                            "https:///", "file:///etc/passwd", "http:example", "javascript:alert(1)"})
        EXPECT_FALSE(AppServices::IsWebAddress(url)) << url;
}

// The processes whose parent is this one, dead or alive.
std::vector<int> Children() {
    std::vector<int> out;
    DIR* proc = opendir("/proc");
    if (!proc) return out;
    while (dirent* entry = readdir(proc)) {
        // Names that do not start with a digit, such as "self", give 0 and are skipped.
        int pid = std::atoi(entry->d_name);
        if (pid <= 0) continue;
        std::ifstream stat("/proc/" + std::string(entry->d_name) + "/stat");
        std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
        // The command name stands in parentheses and may hold spaces or ')' itself, so parsing
        // starts after the last one: "12 (a) b) S 7" gives state S and parent 7.
        size_t close = text.rfind(')');
        if (close == std::string::npos) continue;
        char state = 0;
        int parent = 0;
        if (std::sscanf(text.c_str() + close + 1, " %c %d", &state, &parent) == 2 && parent == getpid())
            out.push_back(pid);
    }
    closedir(proc);
    return out;
}

TEST(AppServicesTest, EveryOpenerThatEndsIsReaped) {
    if (!fs::exists("/proc/self/stat")) GTEST_SKIP() << "no /proc";
    ASSERT_TRUE(Children().empty());
    // A stand-in opener that ends at once, found first on the PATH.
    std::string pattern = (fs::temp_directory_path() / "septet_opener_XXXXXX").string();
    // mkdtemp writes the final name over the X's in place, so pattern names the new folder
    // afterwards.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    const fs::path dir = pattern;
    {
        std::ofstream script(dir / "xdg-open");
        script << "#!/bin/sh\nexit 0\n";
    }
    fs::permissions(dir / "xdg-open", fs::perms::owner_all);
    const char* oldPath = std::getenv("PATH");
    // Copied, since setenv may invalidate the pointer getenv returned.
    const std::string savedPath = oldPath ? oldPath : "";
    setenv("PATH", (dir.string() + ":" + savedPath).c_str(), 1);

    Log log;
    log.echoToStderr = false;
    Log::SetCurrent(&log);
    DesktopAppServices app;
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(app.OpenUrl("https://example.org/" + std::to_string(i)));
    Log::SetCurrent(nullptr);
    setenv("PATH", savedPath.c_str(), 1);

    // Give the openers time to end and be reaped; a zombie stays a child until someone waits for it.
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!Children().empty() && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_TRUE(Children().empty()) << Children().size() << " openers left unreaped";
    EXPECT_EQ(log.Count("", true), 0);
    fs::remove_all(dir);
}

}  // namespace
}  // namespace septet
