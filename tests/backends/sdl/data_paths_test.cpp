/*
 * Checks the folder lock and the whole-file writer against a real file system. Each test works in
 * its own temporary folder, made in SetUp and removed with its contents in TearDown, so counts of
 * directory entries are exact. The writer's tests look at what is left on disk after success and
 * after failure, as well as at the returned flag and error text.
 */
#include "backends/sdl/data_paths.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <iterator>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

namespace septet {
namespace {

namespace fs = std::filesystem;

class FolderLockTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "septet_lock_XXXXXX").string();
        // mkdtemp replaces the X's in place, so it needs a writable buffer, and pattern holds the
        // real folder name only after the call.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir = pattern;
    }
    void TearDown() override { fs::remove_all(dir); }
    fs::path dir;
};

TEST_F(FolderLockTest, OneHolderAtATimeAndTheFolderIsFreeAgainWhenItEnds) {
    std::unique_ptr<FolderLock> first, second;
    std::string error;
    ASSERT_EQ(FolderLock::Acquire(dir.string(), first, error), FolderLock::Result::Held) << error;
    ASSERT_NE(first, nullptr);
    struct stat st {};
    ASSERT_EQ(stat((dir / "septet.lock").c_str(), &st), 0);
    // The mask drops the file type bits; 0600 means that only the owner may read and write.
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    // A second opening conflicts even within one process, as a second program would.
    EXPECT_EQ(FolderLock::Acquire(dir.string(), second, error), FolderLock::Result::HeldElsewhere);
    EXPECT_EQ(second, nullptr);
    EXPECT_NE(error.find(dir.string()), std::string::npos) << error;

    // Destroying the holder is what releases the folder; the next Acquire succeeds without any
    // other step.
    first.reset();
    EXPECT_EQ(FolderLock::Acquire(dir.string(), second, error), FolderLock::Result::Held) << error;
}

TEST_F(FolderLockTest, AFolderThatCannotHoldTheLockFileSaysWhy) {
    std::unique_ptr<FolderLock> lock;
    std::string error;
    EXPECT_EQ(FolderLock::Acquire((dir / "missing").string(), lock, error), FolderLock::Result::Unavailable);
    EXPECT_EQ(lock, nullptr);
    EXPECT_NE(error.find("septet.lock"), std::string::npos) << error;
    // A link in the lock file's place is not followed.
    fs::create_symlink(dir / "elsewhere", dir / "septet.lock");
    EXPECT_EQ(FolderLock::Acquire(dir.string(), lock, error), FolderLock::Result::Unavailable);
    // Had the link been followed with creation, its target would now exist.
    EXPECT_FALSE(fs::exists(dir / "elsewhere"));
}

class WholeFileTest : public FolderLockTest {
protected:
    // A file that cannot be opened reads as an empty string, so a missing file fails a comparison
    // with expected text.
    std::string Read(const fs::path& file) {
        std::ifstream in(file, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    // The folder's entries: a file written leaves nothing beside it.
    size_t Entries() { return (size_t)std::distance(fs::directory_iterator(dir), fs::directory_iterator()); }
};

TEST_F(WholeFileTest, ReplacesTheFileWholeAndFollowsALink) {
    std::string error;
    ASSERT_TRUE(WriteWholeFile((dir / "a.txt").string(), "first", error)) << error;
    ASSERT_TRUE(WriteWholeFile((dir / "a.txt").string(), "second, longer", error)) << error;
    EXPECT_EQ(Read(dir / "a.txt"), "second, longer");
    EXPECT_EQ(Entries(), 1u);

    fs::create_symlink(dir / "a.txt", dir / "link.txt");
    ASSERT_TRUE(WriteWholeFile((dir / "link.txt").string(), "third", error)) << error;
    EXPECT_TRUE(fs::is_symlink(dir / "link.txt"));
    EXPECT_EQ(Read(dir / "a.txt"), "third");
    // The link and its target make two entries; a leftover temporary file would be a third.
    EXPECT_EQ(Entries(), 2u);
    // A link to a file not there yet makes that file.
    fs::create_symlink(dir / "later.txt", dir / "ahead.txt");
    ASSERT_TRUE(WriteWholeFile((dir / "ahead.txt").string(), "fourth", error)) << error;
    EXPECT_TRUE(fs::is_symlink(dir / "ahead.txt"));
    EXPECT_EQ(Read(dir / "later.txt"), "fourth");
}

TEST_F(WholeFileTest, AFailedWriteIsReportedAndLeavesTheOldFileAndNoPart) {
    std::string error;
    ASSERT_TRUE(WriteWholeFile((dir / "a.txt").string(), "old", error)) << error;
    // Files may grow to 1,000 bytes only, so the write fails part way (EFBIG, not a signal).
    struct rlimit saved {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // Copying saved keeps the hard limit. Only the soft limit drops, so it can be raised again
    // without privileges.
    struct rlimit small = saved;
    small.rlim_cur = 1000;
    // The default action of SIGXFSZ ends the process; when it is ignored, the write returns an
    // error instead.
    auto previous = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    bool written = WriteWholeFile((dir / "a.txt").string(), std::string(5000, 'x'), error);
    bool fresh = WriteWholeFile((dir / "b.txt").string(), std::string(5000, 'y'), error);
    // Both settings are process-wide, so they are put back before the first check and cannot
    // disturb later file output.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previous);
    EXPECT_FALSE(written);
    EXPECT_FALSE(fresh);
    // Both failed writes share one error string, so it describes the second, for b.txt.
    EXPECT_NE(error.find((dir / "b.txt").string()), std::string::npos) << error;
    EXPECT_EQ(Read(dir / "a.txt"), "old");
    EXPECT_FALSE(fs::exists(dir / "b.txt"));
    EXPECT_EQ(Entries(), 1u);

    EXPECT_FALSE(WriteWholeFile((dir / "missing" / "c.txt").string(), "x", error));
    EXPECT_NE(error.find("missing/c.txt"), std::string::npos) << error;
}

TEST_F(WholeFileTest, ADeviceIsWrittenIntoNotReplaced) {
    if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
    std::string error;
    // The only failure /dev/full reports comes at the write itself.
    EXPECT_FALSE(WriteWholeFile("/dev/full", "x", error));
    EXPECT_NE(error.find("/dev/full"), std::string::npos) << error;
    // A writer that renamed a new file into place would leave a regular file here instead of the
    // device.
    EXPECT_TRUE(fs::is_character_file("/dev/full"));
    EXPECT_TRUE(WriteWholeFile("/dev/null", "x", error)) << error;
    EXPECT_TRUE(fs::is_character_file("/dev/null"));
}

}  // namespace
}  // namespace septet
