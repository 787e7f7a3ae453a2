/*
 * Checks reading whole files from the disk and the switch between the data folder and a table of
 * embedded files. The fixture builds a folder with one known file and makes it the data root; the
 * tests then read it directly or with a table set over it. Root and table outlast a single test,
 * so teardown resets both.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

#include "platform/data_files.h"

namespace septet {
namespace {

namespace fs = std::filesystem;

// A data folder of its own per test (two suites may run at once), restored afterwards.
class DataFilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        savedRoot_ = DataRoot();
        // The process id keeps suites running at once apart; tests in one process share the name,
        // so what an earlier run left is removed first.
        root_ = fs::temp_directory_path() / ("septet-data-files-" + std::to_string(getpid()));
        fs::remove_all(root_);
        fs::create_directories(root_ / "Themes");
        Write(root_ / "Themes" / "classic.json", "on disk");
        SetDataRoot(root_.string());
    }
    void TearDown() override {
        SetEmbeddedData(nullptr, 0);
        SetDataRoot(savedRoot_);
        fs::remove_all(root_);
    }
    // The temporary stream closes at the end of the statement, so the file is complete before the
    // next read.
    static void Write(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

    fs::path root_;
    std::string savedRoot_;
};

TEST_F(DataFilesTest, WholeFilesAreReadAndFaultsTellOpeningFromReading) {
    // The length is given because the text holds a zero byte; without it the string would end
    // after "a".
    const std::string binary("a\0b\xff", 4);
    Write(root_ / "binary.bin", binary);
    std::string text = "left over";
    EXPECT_EQ(ReadWholeFile((root_ / "binary.bin").string(), text), FileRead::Ok);
    EXPECT_EQ(text, binary);
    // Larger than one read buffer.
    const std::string large(100000, 'x');
    Write(root_ / "large.txt", large);
    EXPECT_EQ(ReadWholeFile((root_ / "large.txt").string(), text), FileRead::Ok);
    EXPECT_EQ(text, large);

    // text still holds the 100000 characters here, so the check after it shows that a failed read
    // empties it.
    EXPECT_EQ(ReadWholeFile((root_ / "missing.json").string(), text), FileRead::CannotOpen);
    EXPECT_TRUE(text.empty());
    EXPECT_EQ(ReadWholeFile((root_ / "Themes").string(), text), FileRead::CannotRead) << "a folder";
    EXPECT_TRUE(text.empty());
    EXPECT_THROW(ReadDataFile("missing.json"), std::invalid_argument);
}

TEST_F(DataFilesTest, EmbeddedDataAnswersForTheDataRootAndOnlyForIt) {
    static const unsigned char kClassic[] = {'e', 'm', 'b', 'e', 'd', 'd', 'e', 'd'};
    // An array cannot have zero length, so the empty file has one byte here and size 0 in the
    // table.
    static const unsigned char kEmpty[] = {0};
    static const EmbeddedDataFile kFiles[] = {{"Themes/classic.json", kClassic, sizeof kClassic},
                                              {"empty.json", kEmpty, 0}};
    SetEmbeddedData(kFiles, 2);

    // The same path holds "on disk" in the folder, so the text shows which source answered.
    EXPECT_EQ(ReadDataFile("Themes/classic.json"), "embedded");
    EXPECT_EQ(ReadDataFile("empty.json"), "");
    EXPECT_TRUE(DataFileExists("Themes/classic.json"));
    EXPECT_TRUE(DataFileExists("empty.json"));

    // A file on the disk that the table lacks is not there for the program, and no path climbs out.
    Write(root_ / "disk-only.json", "{}");
    EXPECT_FALSE(DataFileExists("disk-only.json"));
    EXPECT_THROW(ReadDataFile("disk-only.json"), std::invalid_argument);
    // The disk would resolve this path to an existing file; the table does not.
    EXPECT_FALSE(DataFileExists("Themes/../Themes/classic.json"));
    std::string text;
    EXPECT_EQ(ReadWholeFile(DataPath("disk-only.json"), text), FileRead::CannotOpen);

    // Outside the data root the disk still answers.
    const fs::path outside = root_.string() + "-outside.txt";
    Write(outside, "outside");
    EXPECT_EQ(ReadWholeFile(outside.string(), text), FileRead::Ok);
    EXPECT_EQ(text, "outside");
    fs::remove(outside);

    SetEmbeddedData(nullptr, 0);
    EXPECT_EQ(ReadDataFile("Themes/classic.json"), "on disk");
    EXPECT_TRUE(DataFileExists("disk-only.json"));
}

}  // namespace
}  // namespace septet
