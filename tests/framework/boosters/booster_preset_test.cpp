// The authored booster presets, and what a broken preset file reports.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "framework/boosters/booster_preset.h"
#include "platform/data_files.h"
#include "platform/sprites.h"
#include "tests/support/harness.h"

namespace septet {
namespace {

namespace fs = std::filesystem;

// Walks the folder instead of a list of names, so a new preset is checked without being added
// here. The file count and the type set below still have to be changed with it.
TEST(BoosterPresetData, EveryShippedPresetLoadsAndTogetherTheyCoverEveryTypeAndPriceKind) {
    testing::TestWorld t;
    std::set<int> types;
    std::set<int> priceTypes;
    bool boughtInBulk = false;
    int files = 0;
    for (const auto& entry : fs::directory_iterator(DataPath("Boosters"))) {
        if (entry.path().extension() != ".json") continue;
        ++files;
        // The file name without its extension is what Load takes, and the loaded preset has to
        // carry the same name.
        const std::string name = entry.path().stem().string();
        SCOPED_TRACE(name);
        BoosterPreset preset = BoosterPreset::Load(name);
        EXPECT_EQ(preset.name, name);
        uint32_t glyph = 0;
        EXPECT_TRUE(ParseIconSprite(preset.icon, glyph)) << preset.icon;
        EXPECT_FALSE(preset.description.empty());
        EXPECT_FALSE(preset.Title().empty());
        EXPECT_GT(preset.price.value, 0);
        types.insert((int)preset.type);
        priceTypes.insert((int)preset.price.type);
        boughtInBulk = boughtInBulk || preset.countToBuy > 1;
    }
    EXPECT_EQ(files, 7);
    // Seven files and seven different types together mean one preset for each type; a second
    // preset of some type would leave another type out of the set.
    EXPECT_EQ(types, (std::set<int>{0, 1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(priceTypes, (std::set<int>{0, 1}));
    EXPECT_TRUE(boughtInBulk);
}

TEST(BoosterPresetData, RegistryReadsEachPresetOnceAndSharesIt) {
    testing::TestWorld t;
    auto first = BoosterPresets::Get("ClearBrick");
    auto again = BoosterPresets::Get("ClearBrick");
    // Compares addresses, so a second read of the same file would fail even with equal contents.
    EXPECT_EQ(first.get(), again.get());
    EXPECT_EQ(first->type, BoosterType::ClearBrick);
    EXPECT_EQ(first->Title(), "Clear a brick");
}

// A data folder of its own, for files that are broken on purpose.
class BrokenPresetTest : public ::testing::Test {
protected:
    // The data root is shared by the whole process, so the old one is kept before it is replaced.
    // The process id in the folder name keeps test processes running at the same time out of each
    // other's files.
    void SetUp() override {
        previous_ = DataRoot();
        dir_ = fs::temp_directory_path() / ("septet-booster-test-" + std::to_string(getpid()));
        fs::create_directories(dir_ / "Boosters");
        SetDataRoot(dir_.string());
    }
    // Puts the old root back before deleting the folder. The error code overload keeps a failed
    // removal from throwing out of the teardown.
    void TearDown() override {
        SetDataRoot(previous_);
        std::error_code ignored;
        fs::remove_all(dir_, ignored);
    }
    void Write(const std::string& name, const std::string& text) {
        // The temporary stream closes at the end of this statement, so the text is written out
        // before a load reads it.
        std::ofstream(dir_ / "Boosters" / (name + ".json")) << text;
    }
    // The message of the load's error, or "" when it loaded.
    std::string LoadError(const std::string& name) {
        // Catches std::invalid_argument alone; an exception of another type leaves the helper and
        // fails the test.
        try {
            BoosterPreset::Load(name);
        } catch (const std::invalid_argument& e) {
            return e.what();
        }
        return "";
    }

    // Built before SetUp and destroyed after TearDown, so the world itself is created while the
    // previous data root is still set.
    testing::TestWorld t;
    fs::path dir_;
    std::string previous_;
};

TEST_F(BrokenPresetTest, EachFaultStopsWithTheFileAndTheFault) {
    // The valid fields without braces or "Type"; the last check adds both. It has no "CountToBuy",
    // which shows that the field may be left out.
    const std::string good = R"("Icon":"icon:f0e2","Description":"d","Price":{"type":0,"value":5})";
    struct Case {
        const char* text;
        // A part of the message that is enough to tell this fault from a different one, so the
        // rest of the wording can change freely.
        const char* fault;
    } cases[] = {
        {"{not json", "not valid JSON"},
        {"[1,2]", "not a JSON object"},
        {R"({"Type":"one","Icon":"icon:f0e2","Description":"d","Price":{"type":0,"value":5}})", "\"Type\""},
        {R"({"Icon":"icon:f0e2","Description":"d","Price":{"type":0,"value":5}})", "\"Type\" is missing"},
        {R"({"Type":1,"Description":"d","Price":{"type":0,"value":5}})", "\"Icon\" is missing"},
        {R"({"Type":1,"Icon":"icon:f0e2","Description":"d"})", "\"Price\" is missing"},
        {R"({"Type":1,"Icon":"icon:f0e2","Description":"d","Price":{"type":0}})", "\"Price.value\" is missing"},
        {R"({"Type":9,"Icon":"icon:f0e2","Description":"d","Price":{"type":0,"value":5}})", "not a booster type"},
        {R"({"Type":1,"Icon":"","Description":"d","Price":{"type":0,"value":5}})", "\"Icon\" is empty"},
        {R"({"Type":1,"Icon":"icon:f0e2","Description":"d","Price":{"type":3,"value":5}})", "\"Price.type\""},
        {R"({"Type":1,"Icon":"icon:f0e2","Description":"d","Price":{"type":0,"value":-1}})", "negative"},
        {R"({"Type":1,"Icon":"icon:f0e2","Description":"d","Price":{"type":0,"value":5},"CountToBuy":0})",
         "\"CountToBuy\" is 0"},
    };
    int i = 0;
    for (const Case& c : cases) {
        // A file for each case, Broken0 to Broken11, so a message that names another case's file
        // is noticed.
        const std::string name = "Broken" + std::to_string(i++);
        SCOPED_TRACE(c.text);
        Write(name, c.text);
        const std::string message = LoadError(name);
        EXPECT_NE(message.find(DataPath("Boosters/" + name + ".json") + ": "), std::string::npos) << message;
        EXPECT_NE(message.find(c.fault), std::string::npos) << message;
    }
    // The control: the same fields with a valid type load without error, so the refusals above
    // come from the one thing each case breaks.
    Write("Fine", "{\"Type\":2," + good + "}");
    EXPECT_EQ(LoadError("Fine"), "");
}

TEST_F(BrokenPresetTest, MissingFileAndNamesThatAreNoFileNamesAreRefused) {
    const std::string missing = LoadError("Nowhere");
    EXPECT_NE(missing.find(DataPath("Boosters/Nowhere.json")), std::string::npos) << missing;
    EXPECT_NE(missing.find("cannot be read"), std::string::npos) << missing;

    // Outside the data folder, where a preset name must never lead.
    std::ofstream(dir_ / "Escaped.json")
        << R"({"Type":1,"Icon":"icon:f0e2","Description":"d","Price":{"type":0,"value":5}})";
    // "../Escaped" leads from Boosters to the valid file just written, so nothing but the check of
    // the name can refuse it. The others fail for being empty, for the slash and for the space.
    for (const char* name : {"../Escaped", "", "a/b", "Clear Brick"}) {
        const std::string message = LoadError(name);
        // Expects the complaint about the name, not "cannot be read", although "a/b" does not
        // exist either: the name is judged before the file is looked for.
        EXPECT_NE(message.find("may hold only"), std::string::npos) << name << ": " << message;
    }
}

}  // namespace
}  // namespace septet
