/*
 * Checks that the hub refuses to start on faulty game data and that the shipped data loads. The
 * failure tests put a broken or missing file into a copy of the data folder, restart the world and
 * load the main screen, which must throw std::invalid_argument with a message that opens with the
 * path of the faulty file. The faults range from broken JSON to theme and booster files that a
 * preset needs but that are not there. The last test loads the real list and compares it with the
 * registered games and the booster presets.
 */
#include <stdexcept>

#include "app/content/game_list.h"
#include "framework/boosters/booster_preset.h"
#include "tests/games/hub/hub_test_support.h"

namespace septet {
namespace {

using testing::DataFolderCopy;
using testing::HubTest;

// A list with one classic preset whose text is replaced where noted.
std::string OnePreset(const std::string& name = "Classic", const std::string& board = "ClassicBoard",
                      const std::string& boosters = R"([{"booster":"Undo","startCount":1}])",
                      const std::string& ownSettings = "") {
    // The arguments are pasted in as they are, without escaping. The boosters must be a whole JSON
    // array, and ownSettings must begin with a comma because it follows bricksCount inside the
    // board object, as in ,"bricksToMerge":1.
    return R"({"presets":[{"name":")" + name + R"(","price":{"type":0,"value":0},"board":{"boardTemplate":")" + board +
           R"(","bricksCount":{"x":9,"y":9})" + ownSettings + R"(},"boosterConfigList":{"list":)" + boosters + "}}]}";
}

TEST_F(HubTest, UnreadablePresetsStopStartUpNamingTheFileAndTheFault) {
    struct Case {
        const char* what;
        std::string text;
        std::string file;   // the file the message names, relative to the data folder
        std::string fault;  // part of the message after the file
    };
    const Case cases[] = {
        {"not JSON", "{\"presets\":[", "GamePresetsList.json", ""},
        {"wrong shape", R"({"presets":{"name":"Classic"}})", "GamePresetsList.json", "\"presets\" has the wrong type"},
        {"no presets", R"({"presets":[]})", "GamePresetsList.json", "no game presets"},
        {"no name", OnePreset(""), "GamePresetsList.json", "only letters"},
        {"name that is a path", OnePreset("../Classic"), "GamePresetsList.json", "only letters"},
        {"repeated name",
         R"({"presets":[{"name":"Classic","board":{"boardTemplate":"ClassicBoard"}},)"
         R"({"name":"Classic","board":{"boardTemplate":"HexagonalBoard"}}]})",
         "GamePresetsList.json", "used twice"},
        {"no board template", OnePreset("Classic", ""), "GamePresetsList.json", "boardTemplate is missing"},
        {"unknown board template", OnePreset("Classic", "NoSuchBoard"), "GamePresetsList.json",
         "\"NoSuchBoard\" does not exist"},
        {"negative start count", OnePreset("Classic", "ClassicBoard", R"([{"booster":"Undo","startCount":-1}])"),
         "GamePresetsList.json", "negative startCount"},
        {"booster twice",
         OnePreset("Classic", "ClassicBoard", R"([{"booster":"Undo","startCount":1},{"booster":"Undo","startCount":2}])"),
         "GamePresetsList.json", "listed twice"},
        {"game setting of the wrong type", OnePreset("Classic", "ClassicBoard", R"([])", R"(,"bricksToMerge":"4")"),
         "GamePresetsList.json", "board: member \"bricksToMerge\" has the wrong type"},
        {"game setting out of range", OnePreset("Classic", "ClassicBoard", R"([])", R"(,"bricksToMerge":1)"),
         "GamePresetsList.json", "bricksToMerge must be at least 2"},
        {"game without themes", OnePreset("Classic2"), "Themes/ThemesCollectionClassic2.json", "cannot be opened"},
        {"booster without a preset file",
         OnePreset("Classic", "ClassicBoard", R"([{"booster":"NoSuchBooster","startCount":1}])"),
         BoosterPreset::DataFile("NoSuchBooster"), "cannot be read"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Made anew for each case, so that a broken list written for one case is not carried into
        // the next.
        DataFolderCopy data;
        data.Write("GamePresetsList.json", c.text);
        t.Restart();
        // Stays empty when nothing is thrown, and then the prefix check below fails, so a faulty
        // list that loads is caught too.
        std::string message;
        try {
            t.world().LoadScreen(kMainScreen);
        } catch (const std::invalid_argument& e) {
            message = e.what();
        }
        const std::string prefix = DataPath(c.file) + ": ";
        EXPECT_EQ(message.compare(0, prefix.size(), prefix), 0) << message;
        EXPECT_NE(message.find(c.fault), std::string::npos) << message;
        // The message must say something after the file name, whatever fault text the case lists.
        EXPECT_GT(message.size(), prefix.size()) << message;
        // Stopped before any view of the screen was built.
        EXPECT_EQ(t.world().root().childCount(), 0u);
    }
}

TEST_F(HubTest, MissingPresetsFileStopsStartUp) {
    DataFolderCopy data;
    // The copy has to exist before this, so that the removal does not touch the shipped list.
    std::filesystem::remove(DataPath("GamePresetsList.json"));
    t.Restart();
    EXPECT_THROW(
        {
            try {
                t.world().LoadScreen(kMainScreen);
            } catch (const std::invalid_argument& e) {
                EXPECT_EQ(std::string(e.what()), DataPath("GamePresetsList.json") + ": cannot be read");
                // Thrown on so that EXPECT_THROW still sees it: the inner catch checks the
                // wording, the outer macro that there was an exception of this type at all.
                throw;
            }
        },
        std::invalid_argument);
}

// The shipped list: the classic game first and free, the hexagonal one locked behind coins, every
// booster of every bar a preset that loads.
TEST(GamePresetsData, ShippedListLoads) {
    // This test has no hub fixture, so it sets up its own world and registers the content itself;
    // the registry lookups below depend on that.
    testing::TestWorld t{[](World& w) { RegisterContent(w); }};
    GamePresetsList list = GamePresetsList::Load();
    // Every game of the content's list has a preset, and every preset's board is a registered game.
    for (const GameEntry& entry : content::GameList()) {
        bool found = false;
        for (const GamePreset& preset : list.presets) found = found || preset.board.boardTemplate == entry.boardTemplate;
        EXPECT_TRUE(found) << entry.boardTemplate;
    }
    for (const GamePreset& preset : list.presets)
        EXPECT_NE(GameRegistry::Current().Find(preset.board.boardTemplate), nullptr) << preset.name;
    // An ASSERT, since the lines below index the first two presets and must not run on a shorter
    // list.
    ASSERT_GE(list.presets.size(), 2u);
    EXPECT_EQ(list.presets[0].name, "Classic");
    EXPECT_TRUE(list.presets[0].IsFree());
    EXPECT_EQ(list.presets[1].name, "Hexagonal");
    EXPECT_EQ(list.presets[1].price, Price(PriceType::Coins, 150));
    for (const GamePreset& preset : list.presets)
        for (const BoosterConfig& config : preset.BoosterConfigs()) {
            // Stops the test before the next line reads through a null preset.
            ASSERT_NE(config.preset, nullptr) << config.booster;
            EXPECT_EQ(config.preset->name, config.booster);
            // The path-merge boards have no pieces on offer.
            const bool pathMerge = preset.board.boardTemplate == "ClassicBoard" || preset.board.boardTemplate == "HexagonalBoard";
            if (pathMerge) {
                EXPECT_NE(config.preset->Type(), BoosterType::RemoveFigure) << preset.name;
            }
        }
}

}  // namespace
}  // namespace septet
