#include "backends/sdl/data_paths.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>

#include <fcntl.h>
#include <limits.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace septet {

namespace {

bool IsFile(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string WithSlash(std::string folder) {
    if (!folder.empty() && folder.back() != '/') folder += '/';
    return folder;
}

std::string HomeFolder() {
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/') return home;
    if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) return pw->pw_dir;
    return "";
}

}  // namespace

std::string ExecutableFolder() {
    char path[PATH_MAX];
    ssize_t length = ::readlink("/proc/self/exe", path, sizeof path - 1);
    if (length <= 0) return "";
    std::string folder(path, (size_t)length);
    size_t slash = folder.rfind('/');
    return slash == std::string::npos ? "" : folder.substr(0, slash + 1);
}

std::vector<std::string> DataFolderCandidates(const std::string& executableFolder) {
    std::vector<std::string> out;
    if (!executableFolder.empty()) {
        out.push_back(WithSlash(executableFolder) + "data");
        out.push_back(WithSlash(executableFolder) + "../share/septet");
    }
#ifdef SEPTET_DATA_DIR
    out.push_back(SEPTET_DATA_DIR);
#endif
#ifdef SEPTET_INSTALL_DATA_DIR
    out.push_back(SEPTET_INSTALL_DATA_DIR);
#endif
    return out;
}

std::string FindDataFolder(const std::string& executableFolder) {
    auto candidates = DataFolderCandidates(executableFolder);
    for (const std::string& folder : candidates)
        if (IsFile(WithSlash(folder) + "fonts/DejaVuSans-Bold.ttf")) return folder;
    // Nothing usable: the first compiled-in folder, so the error names the folder the build made.
#ifdef SEPTET_DATA_DIR
    return SEPTET_DATA_DIR;
#else
    return candidates.empty() ? "data" : candidates.front();
#endif
}

std::vector<std::string> FontPaths(const std::string& dataFolder) {
    const std::string fonts = WithSlash(dataFolder) + "fonts/";
    return {fonts + "DejaVuSans.ttf", fonts + "DejaVuSans-Bold.ttf", fonts + "fontawesome-webfont.ttf"};
}

bool WriteWholeFile(const std::string& path, const std::string& text, std::string& error) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (out) out << text;
    if (out) out.close();
    if (!out) {
        error = "cannot write '" + path + "': " + std::strerror(errno);
        return false;
    }
    return true;
}

std::string DefaultSettingsFolder() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && xdg[0] == '/') return WithSlash(xdg) + "septet";
    std::string home = HomeFolder();
    if (home.empty()) return ".septet";
    return WithSlash(home) + ".local/share/septet";
}

bool EnsurePrivateFolder(const std::string& path, std::string& error) {
    if (path.empty()) {
        error = "empty folder name";
        return false;
    }
    for (size_t at = 1; at <= path.size(); ++at) {
        if (at != path.size() && path[at] != '/') continue;
        std::string part = path.substr(0, at);
        struct stat st;
        if (stat(part.c_str(), &st) == 0) {
            if (!S_ISDIR(st.st_mode)) {
                error = "'" + part + "' is not a folder";
                return false;
            }
            continue;
        }
        if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) {
            error = "cannot create folder '" + part + "': " + std::strerror(errno);
            return false;
        }
    }
    return true;
}

FolderLock::Result FolderLock::Acquire(const std::string& folder, std::unique_ptr<FolderLock>& lock, std::string& error) {
    const std::string path = WithSlash(folder) + "septet.lock";
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        error = "cannot create '" + path + "': " + std::strerror(errno);
        return Result::Unavailable;
    }
    // flock, not fcntl: its lock belongs to this open file, so it cannot be dropped by SQLite closing
    // another descriptor of the same process, and a second opening in one process conflicts as well.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        int e = errno;
        ::close(fd);
        if (e == EWOULDBLOCK) {
            error = "another copy of the program is using the data folder '" + folder + "'";
            return Result::HeldElsewhere;
        }
        error = "cannot lock '" + path + "': " + std::strerror(e);
        return Result::Unavailable;
    }
    lock.reset(new FolderLock(fd));
    return Result::Held;
}

FolderLock::~FolderLock() { ::close(fd_); }

}  // namespace septet
