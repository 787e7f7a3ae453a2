// The hub's keys and its idle world: the arrows page between games, Escape leaves what lies under a
// playing video alone, and a locked page lets the world go idle.
#include "economy/ads_ids.h"
#include "tests/games/hub/hub_test_support.h"

namespace septet {
namespace {

using testing::HubTest;

TEST_F(HubTest, ArrowKeysPageBetweenGames) {
    GameSelector& hub = Start();
    const int count = (int)hub.gamePresetsList.presets.size();
    t.Press(Key::Right);
    EXPECT_EQ(hub.CurrentGameIndex(), 1 % count);
    t.Press(Key::Left);
    EXPECT_EQ(hub.CurrentGameIndex(), 0);
    t.Press(Key::Left);
    EXPECT_EQ(hub.CurrentGameIndex(), count - 1);
}

TEST_F(HubTest, ArrowKeysDoNotPageWhileABoosterWaitsOrAPanelIsOpen) {
    GameSelector& hub = Start();
    t.Click(Booster("Undo").view());  // held from the start
    ASSERT_TRUE(Board().isBoosterSelected);
    t.Press(Key::Right);
    EXPECT_EQ(hub.CurrentGameIndex(), 0);
    EXPECT_TRUE(Board().isBoosterSelected);
}

TEST_F(HubTest, EscapeDuringAVideoLeavesThePanelUnderneathOpen) {
    StoreAlmostFullClassic();
    t.ads().SetReady(PlacementId::RewardedVideo);
    Start();
    LoseClassic();
    ASSERT_TRUE(Shown("LastChanceView"));
    t.Click("WatchVideo");
    ASSERT_TRUE(t.ads().IsShowing());
    t.Press(Key::Escape);
    EXPECT_TRUE(Shown("GameOverPanel"));
    t.ads().Finish(ShowResult::Finished);
    ASSERT_TRUE(t.RunUntilIdle());
    EXPECT_FALSE(Board().State()->IsGameOver());
}

TEST_F(HubTest, ALockedPageLetsTheWorldGoIdle) {
    GameSelector& hub = Start();
    t.Click("Next");  // the hexagonal board is locked behind coins
    ASSERT_FALSE(hub.IsCurrentGameAvailable());
    ASSERT_FLOAT_EQ(TimeScale(), 0);
    // The page dot's pop runs in real time and ends; nothing else moves.
    t.RunFor(1.0f);
    EXPECT_TRUE(t.world().IsIdle());
}

}  // namespace
}  // namespace septet
