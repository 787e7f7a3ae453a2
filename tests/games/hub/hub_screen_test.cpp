#include <algorithm>

#include "app/content/layout.h"
#include "economy/ads_ids.h"
#include "economy/counters.h"
#include "economy/monetize_button.h"
#include "framework/boosters/boosters_controller.h"
#include "framework/boosters/boosters_panel.h"
#include "framework/lastchance/game_over_ads.h"
#include "tests/games/hub/hub_test_support.h"

namespace septet {
namespace {

using testing::DataFolderCopy;
using testing::HubTest;

// ---- start-up ----

TEST_F(HubTest, FirstStartShowsTheFirstGameAndGrantsItsStartingBoosters) {
    GameSelector& hub = Start();

    EXPECT_EQ(hub.CurrentGameIndex(), 0);
    EXPECT_EQ(BoardNames(), std::vector<std::string>{"Classic"});
    EXPECT_EQ(t.Require("GameName").Get<Text>()->text, "Classic");
    EXPECT_FLOAT_EQ(TimeScale(), 1);
    EXPECT_FALSE(Shown("LockedGame"));
    EXPECT_FALSE(Shown("FieldBlocker"));
    EXPECT_FALSE(Shown("GameOverPanel"));
    EXPECT_FALSE(Shown("BoostersBlocker"));
    EXPECT_TRUE(Shown("Next"));
    EXPECT_TRUE(Shown("Previous"));
    ASSERT_EQ(hub.Toggles().size(), GamePresetsList::Load().presets.size());
    EXPECT_TRUE(hub.Toggles()[0]->isOn());
    EXPECT_FALSE(hub.Toggles()[1]->isOn());

    // The bar follows the preset, in its order, and the fresh board granted the start counts.
    std::vector<std::string> bar;
    for (auto& b : hub.Boosters()) bar.push_back(b->Preset().name);
    EXPECT_EQ(bar, (std::vector<std::string>{"Undo", "ClearBrick", "ClearNumber", "Explosion", "ClearHorizontalLine",
                                             "ClearVerticalLine"}));
    auto stored = StoredProgress();
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->currentGameId, "Classic");
    EXPECT_EQ(stored->coins, 0);
    EXPECT_EQ(stored->GetItemsPurchasedCount("ClassicUndo"), 2);
    EXPECT_EQ(stored->GetItemsPurchasedCount("ClassicClearBrick"), 1);
    EXPECT_EQ(stored->GetItemsPurchasedCount("ClassicClearHorizontalLine"), 0);
    EXPECT_EQ(Booster("Undo").countText->text, "2");
    // The new board was written under the game id.
    auto state = ParseJson<GameState>(t.store().GetString("Classic"));
    ASSERT_NE(state, nullptr);
    EXPECT_EQ(state->field.size(), 81u);
    EXPECT_FALSE(state->isGameOver);
}

TEST_F(HubTest, StoredGameIdPicksTheGameAndAnUnknownOneFallsBackToTheFirst) {
    UserProgress::Current().OnItemPurchased("Hexagonal");
    UserProgress::Current().SetCurrentGameId("Hexagonal");
    EXPECT_EQ(Relaunch().CurrentGameIndex(), 1);
    EXPECT_EQ(BoardNames(), std::vector<std::string>{"Hexagonal"});
    EXPECT_TRUE(Hub().Toggles()[1]->isOn());

    // A game that is no longer in the list, as an older version may have stored.
    t.store().SetString(UserProgress::kKey, R"({"coins":0,"purchasedItems":["Hexagonal"],"currentGameId":"Gone"})");
    EXPECT_EQ(Relaunch().CurrentGameIndex(), 0);
    EXPECT_EQ(UserProgress::Current().CurrentGameId(), "Classic");
}

// Every control a finger can reach is at least a touch target in size, on the screen as built and in
// every template it instantiates.
TEST_F(HubTest, EveryControlIsAtLeastATouchTarget) {
    Start();
    std::vector<Button*> buttons;
    t.Require(kMainScreen).GetInChildren(buttons);
    ASSERT_GE(buttons.size(), 10u);
    for (Button* button : buttons) {
        Vec3 corners[4];
        button->view().GetWorldCorners(corners);
        EXPECT_GE(corners[2].x - corners[0].x, content::kTouchTarget - 0.01f) << button->view().Path();
        EXPECT_GE(corners[2].y - corners[0].y, content::kTouchTarget - 0.01f) << button->view().Path();
    }
    // The coin effect finds its counter by name and bumps it.
    View& coins = t.Require("CoinsCounter");
    ASSERT_NE(coins.Get<CoinsCounter>(), nullptr);
    ASSERT_NE(coins.Get<Animator>(), nullptr);
    EXPECT_EQ(coins.Get<Animator>()->clips.count("On"), 1u);
}

TEST_F(HubTest, RestartGivesTheShownGameAFreshBoard) {
    StoreClassic({{{0, 0}, 2}, {{5, 5}, 64}}, {1, 2, 4});
    Start();
    t.Click("Restart");
    t.Click("ConfirmRestart");
    t.RunFrames(1);
    EXPECT_EQ(BoardNames(), std::vector<std::string>{"Classic"});
    // The starting bricks run from 2 to 32.
    const std::vector<int> bricks = Bricks();
    EXPECT_EQ(bricks.size(), 5u);
    EXPECT_EQ(std::count(bricks.begin(), bricks.end(), 64), 0);
    EXPECT_EQ(Held("ClassicUndo"), 2);
}

// ---- paging ----

// Three games, so that wrapping is told apart from stepping.
class ThreeGamesTest : public HubTest {
protected:
    DataFolderCopy data;
    ThreeGamesTest() {
        data.AddThemes("Third");
        data.Write("GamePresetsList.json", R"({"presets":[
          {"name":"Classic","price":{"type":0,"value":0},
           "board":{"boardTemplate":"ClassicBoard","bricksCount":{"x":9,"y":9}},
           "boosterConfigList":{"list":[{"booster":"Undo","startCount":1}]}},
          {"name":"Hexagonal","price":{"type":0,"value":0},
           "board":{"boardTemplate":"HexagonalBoard","bricksCount":{"x":7,"y":7}},
           "boosterConfigList":{"list":[{"booster":"Undo","startCount":3},{"booster":"Explosion","startCount":1}]}},
          {"name":"Third","price":{"type":0,"value":0},
           "board":{"boardTemplate":"ClassicBoard","bricksCount":{"x":6,"y":6}}}
        ]})");
        t.Restart();
    }

    std::vector<bool> Dots() {
        std::vector<bool> on;
        for (auto& toggle : Hub().Toggles()) on.push_back(toggle->isOn());
        return on;
    }
};

TEST_F(ThreeGamesTest, PagingWrapsBothWaysAndReplacesTheBoardAtOnce) {
    Start();
    EXPECT_EQ(Dots(), (std::vector<bool>{true, false, false}));

    struct Step {
        const char* button;
        const char* game;
        std::vector<bool> dots;
    };
    const Step steps[] = {
        {"Previous", "Third", {false, false, true}},    // from the first to the last
        {"Next", "Classic", {true, false, false}},      // from the last to the first
        {"Next", "Hexagonal", {false, true, false}},
        {"Next", "Third", {false, false, true}},
        {"Previous", "Hexagonal", {false, true, false}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(std::string(step.button) + " to " + step.game);
        Ref<BaseGameController> before(&Board());
        t.world().PointerDown(t.CentreOf(t.Require(step.button)));
        t.RunFrames(1);
        t.world().PointerUp(t.CentreOf(t.Require(step.button)));
        t.RunFrames(1);
        // Gone within the frame of the click, not at its end: one board only, the new one.
        EXPECT_FALSE(before);
        EXPECT_EQ(BoardNames(), std::vector<std::string>{step.game});
        EXPECT_EQ(UserProgress::Current().CurrentGameId(), step.game);
        EXPECT_EQ(StoredProgress()->currentGameId, step.game);
        EXPECT_EQ(t.Require("GameName").Get<Text>()->text, step.game);
        EXPECT_EQ(Dots(), step.dots);
    }
    // Each game has its own bar; a game without boosters has an empty one and none were granted.
    EXPECT_EQ(Hub().Boosters().size(), 2u);
    EXPECT_EQ(Held("HexagonalUndo"), 3);
    t.Click("Next");
    EXPECT_TRUE(Hub().Boosters().empty());
    EXPECT_TRUE(BoostersController::Instance().BoostersConfig().empty());
    EXPECT_EQ(t.Require("BoosterBar").childCount(), 0u);
}

TEST_F(ThreeGamesTest, PagedAwayGameResumesWhereItWas) {
    StoreClassic({{{0, 0}, 2}, {{5, 5}, 64}}, {1, 2, 4});
    Start();
    t.Click("Next");
    t.Click("Previous");
    EXPECT_EQ(Board().field.At(5, 5)->Number(), 64);
    EXPECT_EQ(Board().field.At(0, 0)->Number(), 2);
}

TEST_F(HubTest, SinglePresetHasNoPagingControls) {
    DataFolderCopy data;
    data.Write("GamePresetsList.json", R"({"presets":[{"name":"Classic","price":{"type":0,"value":0},
        "board":{"boardTemplate":"ClassicBoard","bricksCount":{"x":9,"y":9}}}]})");
    t.Restart();
    GameSelector& hub = Start();
    EXPECT_TRUE(hub.Toggles().empty());
    EXPECT_EQ(t.Require("Pages").childCount(), 0u);
    EXPECT_FALSE(Shown("Next"));
    EXPECT_FALSE(Shown("Previous"));
    EXPECT_EQ(BoardNames(), std::vector<std::string>{"Classic"});
}

// ---- a locked game ----

TEST_F(HubTest, LockedGameShowsItsPriceAndStandsStillUntilBought) {
    UserProgress::Current().SetCoins(200);
    Start();
    t.Click("Next");

    // The board is built and started like any other, so its state exists, but it cannot be played.
    EXPECT_EQ(BoardNames(), std::vector<std::string>{"Hexagonal"});
    EXPECT_TRUE(t.store().HasKey("Hexagonal"));
    EXPECT_EQ(UserProgress::Current().CurrentGameId(), "Hexagonal");
    EXPECT_TRUE(Shown("LockedGame"));
    EXPECT_TRUE(Shown("BuyButton"));
    EXPECT_TRUE(Shown("FieldBlocker"));
    EXPECT_EQ(t.Require("PriceText").Get<Text>()->text, "150");
    EXPECT_TRUE(t.Require("BuyButton").Find("Buy")->activeSelf());
    EXPECT_EQ(SizeTrigger(), "Middle");
    EXPECT_FLOAT_EQ(TimeScale(), 0);
    const double time = t.world().clock().time;
    t.RunFor(1);
    EXPECT_DOUBLE_EQ(t.world().clock().time, time);
    // Neither a cell nor a booster takes a tap.
    View* cell = t.Find("Cell_3_3");
    ASSERT_NE(cell, nullptr);
    View* hit = t.world().HitTest(t.CentreOf(*cell));
    ASSERT_NE(hit, nullptr);
    EXPECT_FALSE(hit->IsChildOf(&Board().view())) << hit->Path();
    hit = t.world().HitTest(t.CentreOf(t.Require("Booster_Undo")));
    ASSERT_NE(hit, nullptr);
    EXPECT_FALSE(hit->IsChildOf(&t.Require("BoosterBar"))) << hit->Path();
    // The paging controls stay usable.
    EXPECT_TRUE(Reaches("Previous"));

    Ref<BaseGameController> locked(&Board());
    t.Click(*t.Require("BuyButton").Find("Buy"));
    EXPECT_EQ(UserProgress::Current().Coins(), 50);
    EXPECT_TRUE(UserProgress::Current().IsItemPurchased("Hexagonal"));
    EXPECT_FALSE(locked);  // built again, now playable
    EXPECT_EQ(BoardNames(), std::vector<std::string>{"Hexagonal"});
    EXPECT_FALSE(Shown("LockedGame"));
    EXPECT_FALSE(Shown("FieldBlocker"));
    EXPECT_FLOAT_EQ(TimeScale(), 1);
    t.Click("Cell_3_3");  // reaches the board

    // The purchase survives a restart.
    Relaunch();
    EXPECT_EQ(BoardNames(), std::vector<std::string>{"Hexagonal"});
    EXPECT_FALSE(Shown("LockedGame"));
    EXPECT_FLOAT_EQ(TimeScale(), 1);
    EXPECT_EQ(UserProgress::Current().Coins(), 50);
}

TEST_F(HubTest, LockedGameWithoutEnoughCoinsOffersCoinsForAVideo) {
    t.ads().SetReady(PlacementId::RewardedVideo);
    UserProgress::Current().SetCoins(140);
    Start();
    t.Click("Next");
    View& group = t.Require("BuyButton");
    EXPECT_FALSE(group.Find("Buy")->activeSelf());
    ASSERT_TRUE(group.Find("GetCoins")->activeSelf());
    t.Click(*group.Find("GetCoins"));
    t.ads().Finish(ShowResult::Finished);
    t.RunFrames(1);
    EXPECT_EQ(UserProgress::Current().Coins(), 140 + MonetizeButton::AdsReward);
    EXPECT_TRUE(group.Find("Buy")->activeSelf());
    EXPECT_FALSE(UserProgress::Current().IsItemPurchased("Hexagonal"));
    EXPECT_TRUE(Shown("LockedGame"));
}

TEST_F(HubTest, FirstGameLockedStillStartsItsBoardWithTimeStopped) {
    DataFolderCopy data;
    data.Write("GamePresetsList.json", R"({"presets":[
      {"name":"Hexagonal","price":{"type":1,"value":2},
       "board":{"boardTemplate":"HexagonalBoard","bricksCount":{"x":7,"y":7}},
       "boosterConfigList":{"list":[{"booster":"Undo","startCount":2}]}},
      {"name":"Classic","price":{"type":0,"value":0},
       "board":{"boardTemplate":"ClassicBoard","bricksCount":{"x":9,"y":9}}}]})");
    t.Restart();
    t.ads().SetReady(PlacementId::RewardedVideo);
    Start();
    EXPECT_EQ(StoredProgress()->currentGameId, "Hexagonal");
    EXPECT_TRUE(t.store().HasKey("Hexagonal"));
    EXPECT_EQ(Held("HexagonalUndo"), 2);
    EXPECT_TRUE(Shown("LockedGame"));
    EXPECT_FLOAT_EQ(TimeScale(), 0);
    EXPECT_EQ(t.Require("PriceText").Get<Text>()->text, "2");

    // Paid in videos: the first counts, the second buys the game.
    View& group = t.Require("BuyButton");
    for (int video = 1; video <= 2; ++video) {
        ASSERT_TRUE(group.Find("WatchAds")->activeSelf());
        t.Click(*group.Find("WatchAds"));
        t.ads().Finish(ShowResult::Finished);
        t.RunFrames(1);
    }
    EXPECT_TRUE(UserProgress::Current().IsItemPurchased("Hexagonal"));
    EXPECT_FALSE(Shown("LockedGame"));
    EXPECT_FLOAT_EQ(TimeScale(), 1);
}

TEST_F(HubTest, VideosWatchedEarlierBuyTheGameAsSoonAsItIsShown) {
    // As left by a session that ended between the last video and the purchase; the game is reached by
    // paging, or is the one shown at start-up.
    for (bool atStartUp : {false, true}) {
        SCOPED_TRACE(atStartUp ? "shown at start-up" : "reached by paging");
        DataFolderCopy data;
        data.Write("GamePresetsList.json", R"({"presets":[
          {"name":"Classic","price":{"type":0,"value":0},
           "board":{"boardTemplate":"ClassicBoard","bricksCount":{"x":9,"y":9}}},
          {"name":"Hexagonal","price":{"type":1,"value":2},
           "board":{"boardTemplate":"HexagonalBoard","bricksCount":{"x":7,"y":7}}}]})");
        t.store().SetString(UserProgress::kKey,
                            std::string(R"({"purchaseInProgress":[{"item":"Hexagonal","value":2}],"currentGameId":")") +
                                (atStartUp ? "Hexagonal" : "Classic") + "\"}");
        t.Restart();
        Start();
        if (!atStartUp) t.Click("Next");
        EXPECT_TRUE(UserProgress::Current().IsItemPurchased("Hexagonal"));
        EXPECT_EQ(BoardNames(), std::vector<std::string>{"Hexagonal"});
        EXPECT_FALSE(Shown("LockedGame"));
        EXPECT_FALSE(Shown("FieldBlocker"));
        EXPECT_FLOAT_EQ(TimeScale(), 1);
    }
}

// ---- boosters ----

TEST_F(HubTest, HeldBoosterStopsTimeUntilUsedOrCancelled) {
    // A game in progress: its boosters come from the record, not from a fresh board.
    StoreClassic({{{0, 0}, 2}, {{4, 4}, 8}}, {1, 2, 4});
    UserProgress::Current().OnItemPurchased("ClassicClearBrick");
    Start();

    // Selected: time stands still, the blocker is up and the bricks wait above it.
    t.Click(Booster("ClearBrick").view());
    EXPECT_FLOAT_EQ(TimeScale(), 0);
    EXPECT_TRUE(Shown("BoostersBlocker"));
    EXPECT_TRUE(Board().isBoosterSelected);
    EXPECT_EQ(Board().boosterType, BoosterType::ClearBrick);
    EXPECT_TRUE(Board().field.At(4, 4)->view().overrideSorting);
    // Paging is out of reach meanwhile.
    EXPECT_EQ(t.world().HitTest(t.CentreOf(t.Require("Next"))), &t.Require("BoostersBlocker"));

    // A tap on the blocker cancels: nothing consumed, the highlight goes and time runs again.
    t.TapAt({content::kCanvasWidth / 2, content::FromTop(1780)});
    EXPECT_FALSE(Shown("BoostersBlocker"));
    EXPECT_FALSE(Board().isBoosterSelected);
    EXPECT_FALSE(Board().field.At(4, 4)->view().overrideSorting);
    EXPECT_FALSE(Booster("ClearBrick").view().overrideSorting);
    EXPECT_FLOAT_EQ(TimeScale(), 1);
    EXPECT_EQ(Held("ClassicClearBrick"), 1);

    // Used on a brick: consumed, deselected and time resumes before the brick's animation is over.
    t.Click(Booster("ClearBrick").view());
    t.Click(Board().field.At(4, 4)->view());
    EXPECT_EQ(Held("ClassicClearBrick"), 0);
    EXPECT_FALSE(Shown("BoostersBlocker"));
    EXPECT_FALSE(Board().isBoosterSelected);
    EXPECT_FLOAT_EQ(TimeScale(), 1);
    ASSERT_TRUE(t.RunUntilIdle());
    EXPECT_FALSE(Board().field.At(4, 4));
    EXPECT_TRUE(Booster("ClearBrick").counterEmpty->activeSelf());  // none left: the buy badge
}

TEST_F(HubTest, BoosterBoughtInThePanelRestoresTheBoardAndWaitsForItsTarget) {
    UserProgress::Current().SetCoins(100);
    Start();
    auto& panel = *t.Require("BoostersPanel").Get<BoostersPanel>();

    // Not held: the panel opens over the minimized board.
    t.Click(Booster("ClearHorizontalLine").view());
    EXPECT_TRUE(panel.content->activeSelf());
    EXPECT_EQ(panel.Item(), "ClassicClearHorizontalLine");
    EXPECT_EQ(SizeTrigger(), "Small");
    EXPECT_FALSE(Shown("Navigation"));
    EXPECT_FLOAT_EQ(TimeScale(), 0);

    // Closed without buying: back to full size with time running.
    t.Click("Close");
    EXPECT_FALSE(panel.content->activeSelf());
    EXPECT_EQ(SizeTrigger(), "Big");
    EXPECT_TRUE(Shown("Navigation"));
    EXPECT_FLOAT_EQ(TimeScale(), 1);

    t.Click(Booster("ClearHorizontalLine").view());
    t.Click(panel.monetizeButton->buy->view());
    EXPECT_EQ(UserProgress::Current().Coins(), 50);
    EXPECT_EQ(Held("ClassicClearHorizontalLine"), 1);
    EXPECT_FALSE(panel.content->activeSelf());
    EXPECT_EQ(SizeTrigger(), "Big");
    EXPECT_TRUE(Shown("Navigation"));
    EXPECT_TRUE(Shown("BoostersBlocker"));
    EXPECT_TRUE(Board().isBoosterSelected);
    EXPECT_EQ(Board().boosterType, BoosterType::ClearHorizontalLine);
    EXPECT_FLOAT_EQ(TimeScale(), 0);
}

TEST_F(HubTest, BoosterThatCostsNothingIsBoughtAtOnceAndTheBoardWaitsAtFullSize) {
    DataFolderCopy data;
    data.Write("Boosters/ClearHorizontalLine.json",
               R"({"Type":5,"Icon":"icon:f07e","Description":"Clears a row.","Price":{"type":0,"value":0},"CountToBuy":1})");
    Start();
    t.Click(Booster("ClearHorizontalLine").view());
    EXPECT_EQ(Held("ClassicClearHorizontalLine"), 1);
    EXPECT_EQ(SizeTrigger(), "Big");
    EXPECT_TRUE(Shown("Navigation"));
    EXPECT_TRUE(Board().isBoosterSelected);
}

TEST_F(HubTest, EscapeClosesTheOpenPanelOrCancelsTheWaitingBooster) {
    Start();
    auto& panel = *t.Require("BoostersPanel").Get<BoostersPanel>();
    t.Click(Booster("ClearHorizontalLine").view());
    ASSERT_TRUE(panel.content->activeSelf());
    t.Press(Key::Escape);
    EXPECT_FALSE(panel.content->activeSelf());
    EXPECT_EQ(SizeTrigger(), "Big");
    EXPECT_FLOAT_EQ(TimeScale(), 1);

    t.Click(Booster("Undo").view());  // held from the start
    ASSERT_TRUE(Board().isBoosterSelected);
    t.Press(Key::Escape);
    EXPECT_FALSE(Board().isBoosterSelected);
    EXPECT_FALSE(Shown("BoostersBlocker"));
    EXPECT_EQ(Held("ClassicUndo"), 2);
    EXPECT_FLOAT_EQ(TimeScale(), 1);
}

// ---- game over ----

TEST_F(HubTest, LostGameOpensThePanelAndTheBoostersIgnoreClicks) {
    StoreAlmostFullClassic();
    for (int i = 0; i < 2; ++i) UserProgress::Current().OnItemPurchased("ClassicUndo");
    Start();
    LoseClassic();

    ASSERT_TRUE(Board().State()->IsGameOver());
    EXPECT_TRUE(Shown("GameOverPanel"));
    EXPECT_TRUE(Shown("LastChanceView"));
    EXPECT_TRUE(Shown("FieldBlocker"));
    EXPECT_EQ(SizeTrigger(), "Middle");

    // A tap on a held booster selects nothing.
    t.TapAt(t.CentreOf(Booster("Undo").view()));
    EXPECT_FALSE(Board().isBoosterSelected);
    EXPECT_FALSE(Shown("BoostersBlocker"));
    EXPECT_FLOAT_EQ(TimeScale(), 1);
    EXPECT_EQ(Held("ClassicUndo"), 2);
}

TEST_F(HubTest, LastChanceClearsTheBoardAndPlayGoesOn) {
    StoreAlmostFullClassic();
    UserProgress::Current().OnItemPurchased("ClassicUndo");
    t.ads().SetReady(PlacementId::RewardedVideo);
    Start();
    LoseClassic();
    ASSERT_TRUE(Shown("LastChanceView"));

    t.Click("WatchVideo");
    t.ads().Finish(ShowResult::Finished);
    t.RunFrames(1);
    EXPECT_FALSE(Shown("GameOverPanel"));
    EXPECT_FALSE(Shown("FieldBlocker"));
    EXPECT_EQ(SizeTrigger(), "Big");
    EXPECT_FLOAT_EQ(TimeScale(), 1);
    ASSERT_TRUE(t.RunUntilIdle());

    // The classic rule clears every brick up to 4; the 8 that ended the game stays.
    EXPECT_FALSE(Board().State()->IsGameOver());
    EXPECT_EQ(Bricks(), std::vector<int>{8});
    // The boosters take clicks again.
    t.Click(Booster("Undo").view());
    EXPECT_TRUE(Board().isBoosterSelected);
}

TEST_F(HubTest, PagingAwayFromALostGameHidesThePanelAndPagingBackStartsFresh) {
    StoreAlmostFullClassic();
    Start();
    LoseClassic();
    ASSERT_TRUE(Shown("GameOverPanel"));

    t.Click("Next");
    EXPECT_FALSE(Shown("GameOverPanel"));
    t.Click("Previous");
    EXPECT_FALSE(Shown("GameOverPanel"));
    EXPECT_FALSE(Shown("FieldBlocker"));
    EXPECT_FALSE(Board().State()->IsGameOver());
    EXPECT_EQ(Board().State()->Score(), 0);
    EXPECT_EQ(Bricks().size(), 5u);
    // A fresh board gives the start counts again.
    EXPECT_EQ(Held("ClassicUndo"), 2);
}

}  // namespace
}  // namespace septet
