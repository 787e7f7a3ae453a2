#include "backends/sdl/data_paths.h"

#include <gtest/gtest.h>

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
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    // A second opening conflicts even within one process, as a second program would.
    EXPECT_EQ(FolderLock::Acquire(dir.string(), second, error), FolderLock::Result::HeldElsewhere);
    EXPECT_EQ(second, nullptr);
    EXPECT_NE(error.find(dir.string()), std::string::npos) << error;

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
    EXPECT_FALSE(fs::exists(dir / "elsewhere"));
}

}  // namespace
}  // namespace septet
