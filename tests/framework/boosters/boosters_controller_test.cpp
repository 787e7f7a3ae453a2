// Held boosters as items of the progress record: start counts, purchases, use, and one count per game.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "framework/board/base_game_controller.h"
#include "framework/boosters/boosters_controller.h"
#include "framework/state/user_progress.h"
#include "platform/json_record.h"
#include "tests/support/harness.h"

namespace septet {
namespace {

// Builds a preset in memory, with no file behind it. The type is ClearBrick whatever the name,
// which does no harm here because the held counts go by name.
std::shared_ptr<const BoosterPreset> Preset(const std::string& name, int countToBuy = 1,
                                            Price price = Price(PriceType::Coins, 10)) {
    auto p = std::make_shared<BoosterPreset>();
    p->name = name;
    p->type = BoosterType::ClearBrick;
    p->countToBuy = countToBuy;
    p->price = price;
    return p;
}

BoosterConfig Config(std::shared_ptr<const BoosterPreset> preset, int startCount) {
    BoosterConfig c;
    // Has to read the name before the pointer is moved into the config below, which leaves
    // `preset` null.
    c.booster = preset->name;
    c.startCount = startCount;
    c.preset = std::move(preset);
    return c;
}

class BoostersControllerTest : public ::testing::Test {
protected:
    // Sets the game whose id starts the item names, as in "ClassicClearBrick". It leaves the
    // controller alone, because the hook test needs a state in which none has been made yet.
    void SetUp() override { UserProgress::Current().SetCurrentGameId("Classic"); }
    BoostersController& Controller() { return BoostersController::Instance(); }
    // The count in the live record, in contrast to Stored, which reads it back from the saved
    // text.
    int Held(const std::string& item) { return UserProgress::Current().GetItemsPurchasedCount(item); }
    // The count as the store has it, as the next run would read it.
    int Stored(const std::string& item) {
        auto stored = ParseJson<UserProgress>(t.store().GetString(UserProgress::kKey));
        // -1 stands for a record that cannot be parsed, so a check for 0 cannot pass merely
        // because nothing was saved.
        return stored ? stored->GetItemsPurchasedCount(item) : -1;
    }

    testing::TestWorld t;
};

// The first call to Instance() fills the three hooks, so a board that runs before it finds them
// empty.
TEST_F(BoostersControllerTest, HooksComeWithTheControllerAndNotBefore) {
    EXPECT_FALSE(BoardFrameHooks::Current().boosterExecute);
    EXPECT_FALSE(BoardFrameHooks::Current().lastChance);
    EXPECT_FALSE(BoardFrameHooks::Current().setStartBoosters);
    Controller();
    EXPECT_TRUE(BoardFrameHooks::Current().boosterExecute);
    EXPECT_TRUE(BoardFrameHooks::Current().lastChance);
    EXPECT_TRUE(BoardFrameHooks::Current().setStartBoosters);
}

TEST_F(BoostersControllerTest, FreshBoardResetsEveryBoosterToItsStartCountAndDropsWhatWasBought) {
    auto clear = Preset("ClearBrick");
    auto undo = Preset("Undo");
    auto& progress = UserProgress::Current();
    // Five held against a start count of 2: the result has to be 2, neither the old 5 nor the sum
    // 7.
    for (int i = 0; i < 5; ++i) progress.OnItemPurchased("ClassicClearBrick");
    progress.OnItemPurchased("ClassicUndo");
    progress.OnItemPurchased("HexagonalUndo");
    std::vector<std::string> updated;
    Controller().BoosterUpdated.Subscribe([&](const BoosterPreset& p) { updated.push_back(p.name); });

    // The config has to be in place before SetBoosters, which goes through it in order and raises
    // BoosterUpdated for each entry, also for the one that ends at 0.
    Controller().SetBoostersConfig({Config(clear, 2), Config(undo, 0)});
    Controller().SetBoosters();

    EXPECT_EQ(Held("ClassicClearBrick"), 2);
    EXPECT_EQ(Held("ClassicUndo"), 0);
    EXPECT_EQ(Held("HexagonalUndo"), 1);  // another game's boosters are its own
    EXPECT_EQ(updated, (std::vector<std::string>{"ClearBrick", "Undo"}));
    // Also the booster that went to 0 is gone from the store, so the next run does not bring it back.
    EXPECT_EQ(Stored("ClassicUndo"), 0);
    EXPECT_EQ(Stored("ClassicClearBrick"), 2);
}

TEST_F(BoostersControllerTest, ItemNamesFollowTheCurrentGame) {
    auto clear = Preset("ClearBrick");
    Controller().SetBoostersConfig({Config(clear, 1)});
    Controller().SetBoosters();
    // The same preset now stands for another item. The one held under Classic does not count here,
    // and setting 3 for Hexagonal leaves it at 1.
    UserProgress::Current().SetCurrentGameId("Hexagonal");
    EXPECT_EQ(Controller().CurrentGameId(), "Hexagonal");
    EXPECT_EQ(Controller().ItemName(*clear), "HexagonalClearBrick");
    EXPECT_FALSE(Controller().IsBoosterPurchased(*clear));
    Controller().SetBoostersConfig({Config(clear, 3)});
    Controller().SetBoosters();
    EXPECT_EQ(Controller().GetBoosterPurchaseCount(*clear), 3);
    EXPECT_EQ(Held("ClassicClearBrick"), 1);
}

TEST_F(BoostersControllerTest, PurchaseAddsCountToBuyAndSpendsTheWatchedVideos) {
    // The two numbers differ on purpose: three boosters come with one purchase, while the price is
    // two videos.
    auto bulk = Preset("Undo", 3, Price(PriceType::Ads, 2));
    auto& progress = UserProgress::Current();
    // Puts the progress at the full price, as it would be when the purchase goes through.
    progress.SetItemPurchaseProgress("ClassicUndo", 2);
    std::vector<std::string> purchased;
    Controller().BoosterPurchased.Subscribe([&](const BoosterPreset& p) {
        purchased.push_back(p.name);
        EXPECT_EQ(Held("ClassicUndo"), 3);  // counted before the listeners hear of it
    });

    Controller().OnBoosterPurchased(*bulk);

    EXPECT_EQ(Held("ClassicUndo"), 3);
    EXPECT_EQ(Stored("ClassicUndo"), 3);
    EXPECT_EQ(purchased, (std::vector<std::string>{"Undo"}));
    // Left at 2, the videos would pay for the next purchase of the same booster at once.
    EXPECT_EQ(progress.GetItemPurchaseProgress("ClassicUndo"), 0);
}

TEST_F(BoostersControllerTest, ProceededConsumesOneOnlyOnSuccessAndReportsTheCurrentBooster) {
    auto clear = Preset("ClearBrick");
    Controller().SetBoostersConfig({Config(clear, 2)});
    Controller().SetBoosters();
    std::vector<std::pair<std::string, bool>> proceeded;
    Controller().BoosterProceeded.Subscribe([&](const BoosterPreset& p, bool succeed) {
        proceeded.emplace_back(p.name, succeed);
        // A listener may drop the selection while the event is raised (the hub deselects).
        Controller().SetCurrentBooster(nullptr);
    });

    Controller().SetCurrentBooster(*clear);
    Controller().OnBoosterProceeded(false);
    EXPECT_EQ(Held("ClassicClearBrick"), 2);
    // Has to select again, because the listener cleared the selection during the failed attempt.
    // That attempt was reported too, but left the count at 2.
    Controller().SetCurrentBooster(*clear);
    Controller().OnBoosterProceeded(true);
    EXPECT_EQ(Held("ClassicClearBrick"), 1);
    EXPECT_EQ(Stored("ClassicClearBrick"), 1);
    EXPECT_EQ(proceeded, (std::vector<std::pair<std::string, bool>>{{"ClearBrick", false}, {"ClearBrick", true}}));

    // Nothing selected: nothing to consume or report.
    Controller().OnBoosterProceeded(true);
    EXPECT_EQ(Held("ClassicClearBrick"), 1);
    EXPECT_EQ(proceeded.size(), 2u);
    EXPECT_EQ(t.LogCount("no booster is selected", true), 1);
}

TEST_F(BoostersControllerTest, BarEntriesWithoutAResolvedPresetAreReadByName) {
    // `preset` stays null, so the controller has to load "ClearNumber" from the data folder. The
    // type checked below can only come from that file, since the config carries just a name and a
    // start count.
    BoosterConfig byName;
    byName.booster = "ClearNumber";
    byName.startCount = 1;
    Controller().SetBoostersConfig({byName});
    std::vector<BoosterType> updated;
    Controller().BoosterUpdated.Subscribe([&](const BoosterPreset& p) { updated.push_back(p.type); });
    Controller().SetBoosters();
    EXPECT_EQ(Held("ClassicClearNumber"), 1);
    EXPECT_EQ(updated, (std::vector<BoosterType>{BoosterType::ClearNumber}));
}

}  // namespace
}  // namespace septet
