// The hub's panels say enough: the restart question names what is lost, the game-over card gives the
// final score and the best, the last chance says what it clears, and the locked card names the game and
// counts the videos watched.
#include "economy/ads_ids.h"
#include "framework/lastchance/last_chance_rules.h"
#include "presentation/sound/restart_confirm_panel.h"
#include "tests/games/hub/hub_test_support.h"

namespace septet {
namespace {

using testing::DataFolderCopy;
using testing::HubTest;

// Checks what the hub's panels and markers tell the player, by driving the whole screen as a
// player would. A test first puts a saved board, progress record or preset list in place, then
// calls Start, then clicks or presses keys and reads back texts, visibility and time scale. Stored
// data has to be written before Start, since the board is built from it there. The path helpers of
// this fixture serve the panel tests, two plain tests check the wording functions without a hub,
// and the last tests use the base fixture directly.
class HubPanelsTest : public HubTest {
protected:
    // A view by a path whose first name is looked for anywhere under the root.
    View* At(const std::string& path) {
        // Only the first name is searched for across the tree; the rest goes to that view's own
        // Find. "RestartConfirm/Content/Card" splits into "RestartConfirm" and "Content/Card".
        // Without a slash, substr(0, npos) keeps the whole path and the first match is the answer.
        const size_t slash = path.find('/');
        View* first = t.Find(path.substr(0, slash));
        if (!first || slash == std::string::npos) return first;
        return first->Find(path.substr(slash + 1));
    }
    std::string TextOf(const std::string& path) {
        View* v = At(path);
        // ADD_FAILURE records the failure but does not leave the function, so the null check below
        // is still needed. A view without a Text also yields "", but without a failure.
        if (!v) ADD_FAILURE() << "no view " << path;
        return v && v->Get<Text>() ? v->Get<Text>()->text : "";
    }
    bool Showing(const std::string& path) {
        // A missing view counts as not showing, so a false result alone does not prove that the
        // path exists.
        View* v = At(path);
        return v && v->ActiveInHierarchy();
    }
    // A running classic game with this score: two bricks, or the board LoseClassic ends.
    void StoreScoredClassic(int score, int best, bool almostFull = false) {
        GameState state;
        // The 9 by 9 board is stored as one list with cell (x, y) at x * 9 + y, and 0 is an empty
        // cell. Index 50 is therefore cell (5, 5).
        state.field.assign(81, 0);
        state.field[0] = 2;
        state.field[50] = 64;
        state.nextBricks = {1, 2, 4};
        if (almostFull) {
            // Fills every cell but (0, 0) as a checkerboard: an odd x + y gives 4, an even one 2.
            // No two side-by-side bricks are equal, and the next bricks of 8 match none of them.
            for (int x = 0; x < 9; ++x)
                for (int y = 0; y < 9; ++y) state.field[(size_t)(x * 9 + y)] = x || y ? ((x + y) % 2 ? 4 : 2) : 0;
            state.nextBricks = {8, 8, 8};
        }
        state.score = score;
        state.topScore = best;
        t.store().SetString("Classic", ToJson(state));
    }
};

TEST(RestartConfirmLines, NameTheScoreAndTheBoostersLost) {
    using Lines = std::pair<std::string, std::string>;
    // The pair is the message and its detail line. A score of 0 is left out, and a single booster
    // takes the singular.
    EXPECT_EQ(RestartConfirmPanel::Lines(600, 2), (Lines{"Your score of 600 is lost,", "and the 2 boosters bought for this board."}));
    EXPECT_EQ(RestartConfirmPanel::Lines(600, 0), (Lines{"Your score of 600 is lost.", ""}));
    EXPECT_EQ(RestartConfirmPanel::Lines(0, 1), (Lines{"The booster bought for this board", "is lost."}));
    EXPECT_EQ(RestartConfirmPanel::Lines(0, 3), (Lines{"The 3 boosters bought for this board", "are lost."}));
    EXPECT_EQ(RestartConfirmPanel::Lines(0, 0), (Lines{"The board starts over.", ""}));
}

TEST_F(HubPanelsTest, RestartAsksFirstAndKeepPlayingOrEscapeLeavesTheBoardAlone) {
    StoreScoredClassic(600, 900);
    Start();
    // Two bought beyond the bar's start count of two.
    while (Held("ClassicUndo") < 4) UserProgress::Current().OnItemPurchased("ClassicUndo");
    const std::vector<int> before = Bricks();
    EXPECT_FALSE(Showing("RestartConfirm/Content"));

    // Both ways out run on the same board, so the second round also shows that the first changed
    // nothing.
    for (bool escape : {false, true}) {
        SCOPED_TRACE(escape ? "Escape" : "Keep playing");
        t.Click("Restart");
        ASSERT_TRUE(Showing("RestartConfirm/Content"));
        EXPECT_EQ(TextOf("RestartConfirm/Content/Card/Message"), "Your score of 600 is lost,");
        EXPECT_EQ(TextOf("RestartConfirm/Content/Card/Detail"), "and the 2 boosters bought for this board.");
        EXPECT_FLOAT_EQ(TimeScale(), 0);
        if (escape) t.Press(Key::Escape);
        else t.Click("KeepPlaying");
        t.RunFrames(1);
        EXPECT_FALSE(Showing("RestartConfirm/Content"));
        EXPECT_FLOAT_EQ(TimeScale(), 1);
        EXPECT_EQ(Bricks(), before);
        EXPECT_EQ(Board().State()->Score(), 600);
        EXPECT_EQ(Held("ClassicUndo"), 4);
    }

    t.Click("Restart");
    t.Click("ConfirmRestart");
    t.RunFrames(1);
    EXPECT_FALSE(Showing("RestartConfirm/Content"));
    // The new board cannot equal the old one by chance: starting bricks go no higher than 32, and
    // the old board held a 64.
    EXPECT_NE(Bricks(), before);
    EXPECT_EQ(Board().State()->Score(), 0);
    // Of the four held, the two bought are gone and the start count remains, as the message
    // warned.
    EXPECT_EQ(Held("ClassicUndo"), 2);
}

TEST_F(HubPanelsTest, PanelsFadeAndGrowInWithinAFifthOfASecondWhileTimeIsStopped) {
    Start();
    t.Click("Restart");
    View& content = *At("RestartConfirm/Content");
    View& card = *At("RestartConfirm/Content/Card");
    ASSERT_FLOAT_EQ(TimeScale(), 0);
    EXPECT_LT(content.alpha, 1);
    EXPECT_LT(card.animScale.x, 1);
    // Time scale is still 0 here, so the panel's animation must run on time that the scale does
    // not stop.
    t.RunFor(0.2f);
    EXPECT_FLOAT_EQ(content.alpha, 1);
    EXPECT_FLOAT_EQ(card.animScale.x, 1);
    EXPECT_TRUE(t.world().IsIdle());
}

TEST_F(HubPanelsTest, GameOverCardGivesTheScoreTheBestAndNewBestAndCoversTheBar) {
    for (bool beaten : {false, true}) {
        SCOPED_TRACE(beaten ? "best beaten" : "best kept");
        // With 500 as both score and best, the card must show the final score as the best; with
        // 2000 stored, that best must stand.
        StoreScoredClassic(500, beaten ? 500 : 2000, true);
        // Back on the classic game, which the first round paged away from.
        t.store().SetString(UserProgress::kKey, R"({"currentGameId":"Classic"})");
        t.Restart();
        t.ads().SetReady(PlacementId::RewardedVideo);
        Start();
        LoseClassic();
        ASSERT_TRUE(Board().State()->IsGameOver());
        // Read after the losing move, so the card is compared with the score the game really ended
        // on.
        const int score = Board().State()->Score();
        // The offer says what the classic rule clears.
        ASSERT_TRUE(Shown("LastChanceView"));
        EXPECT_EQ(TextOf("LastChanceView/Rule"), "A video clears every brick up to 4");
        EXPECT_FALSE(Shown("BoosterBar"));

        t.Click("Skip");
        ASSERT_TRUE(Shown("RestartView"));
        EXPECT_EQ(TextOf("RestartView/FinalScore"), "Score " + std::to_string(score));
        EXPECT_EQ(TextOf("RestartView/BestScore"), "Best " + std::to_string(beaten ? score : 2000));
        EXPECT_EQ(Showing("RestartView/NewBest"), beaten);
        // TextOf ignores visibility, so the words can be checked even in the round where the label
        // is hidden.
        EXPECT_EQ(TextOf("RestartView/NewBest"), "New best!");
        EXPECT_FALSE(Shown("BoosterBar"));

        // Paging away brings the bar back with the next board.
        t.Click("Next");
        EXPECT_TRUE(Shown("BoosterBar"));
    }
}

TEST(LastChanceWords, SayWhatEachRuleClears) {
    struct Case {
        LastChanceType type;
        int lines;
        const char* words;
    };
    for (const Case& c : {Case{LastChanceType::Numbers, 1, "A video clears every brick up to 8"},
                          Case{LastChanceType::CrossLines, 1, "A video clears the middle row and column"},
                          Case{LastChanceType::LinesHorizontal, 1, "A video clears the middle row"},
                          Case{LastChanceType::LinesHorizontal, 3, "A video clears the 3 middle rows"},
                          Case{LastChanceType::LinesVertical, 2, "A video clears the 2 middle columns"},
                          Case{LastChanceType::Explosion, 1, "A video blasts the middle of the board"}}) {
        // Every case sets both values, but the words use only what fits the rule: the number limit
        // for Numbers, the count for lines. A count of 1 gives "the middle row", 3 gives "the 3
        // middle rows".
        LastChance rule;
        rule.lastChanceType = c.type;
        rule.maxNumber = 8;
        rule.linesCount = c.lines;
        EXPECT_EQ(DescribeLastChance(rule), c.words);
    }
}

TEST_F(HubPanelsTest, LockedCardNamesTheGameAndCountsTheVideosWatched) {
    DataFolderCopy data;
    // Price type 1 is paid in videos and type 0 in coins, so Hexagonal costs 2 videos and Third
    // 300 coins.
    data.Write("GamePresetsList.json", R"({"presets":[
      {"name":"Classic","price":{"type":0,"value":0},
       "board":{"boardTemplate":"ClassicBoard","bricksCount":{"x":9,"y":9}}},
      {"name":"Hexagonal","price":{"type":1,"value":2},
       "board":{"boardTemplate":"HexagonalBoard","bricksCount":{"x":7,"y":7}}},
      {"name":"Third","price":{"type":0,"value":300},
       "board":{"boardTemplate":"ClassicBoard","bricksCount":{"x":6,"y":6}}}]})");
    data.AddThemes("Third");
    t.Restart();
    t.ads().SetReady(PlacementId::RewardedVideo);
    Start();
    t.Click("Next");
    t.RunFrames(1);
    EXPECT_EQ(TextOf("LockedTitle"), "Unlock Hexagonal");
    EXPECT_TRUE(Shown("VideoProgress"));
    EXPECT_EQ(TextOf("VideoProgress"), "0 of 2 watched");
    t.Click(*t.Require("BuyButton").Find("WatchAds"));
    t.ads().Finish(ShowResult::Finished);
    t.RunFrames(1);
    // The price counts down what is left, 2 - 1 = 1, while the progress line counts up towards the
    // full 2.
    EXPECT_EQ(TextOf("PriceText"), "1");
    EXPECT_EQ(TextOf("VideoProgress"), "1 of 2 watched");

    // A coin price has no video count.
    t.Click("Next");
    t.RunFrames(1);
    EXPECT_EQ(TextOf("LockedTitle"), "Unlock Third");
    EXPECT_FALSE(Shown("VideoProgress"));
}

}  // namespace
}  // namespace septet

namespace septet {
namespace {

using testing::HubTest;

TEST_F(HubTest, SelectedBrickWearsARingUntilItIsLetGo) {
    StoreClassic({{{0, 0}, 2}, {{5, 5}, 64}}, {1, 2, 4});
    Start();
    View& brick = Board().field.At(0, 0)->view();
    // Each brick has a ring of its own, so it is looked up under that brick and not by name across
    // the screen.
    View& ring = *brick.Find("SelectionRing");
    View& other = Board().field.At(5, 5)->view();
    EXPECT_FALSE(ring.ActiveInHierarchy());
    t.Click(brick);
    t.RunFrames(1);
    EXPECT_TRUE(ring.ActiveInHierarchy());
    EXPECT_FALSE(other.Find("SelectionRing")->ActiveInHierarchy());
    // Another brick takes the selection, and the ring with it.
    t.Click(other);
    t.RunFrames(1);
    EXPECT_FALSE(ring.ActiveInHierarchy());
    EXPECT_TRUE(other.Find("SelectionRing")->ActiveInHierarchy());
}

TEST_F(HubTest, MutedSpeakerIsStruckThrough) {
    Start();
    EXPECT_FALSE(Shown("Slash"));
    t.Click("Sound");
    EXPECT_TRUE(Shown("Slash"));
    t.Click("Sound");
    EXPECT_FALSE(Shown("Slash"));
}

}  // namespace
}  // namespace septet

namespace septet {
namespace {

using testing::HubTest;

TEST_F(HubTest, WaitingBoosterStandsRaisedWithAHintUntilUsedOrCancelled) {
    Start();
    View& undo = Booster("Undo").view();
    // The raise is measured against the resting offset, so the test holds whatever the height of
    // the raise.
    const float rest = undo.animOffset.y;
    // A booster that is not held would open the buying panel instead of waiting for its target.
    t.Click(undo);  // held from the start
    ASSERT_TRUE(Board().isBoosterSelected);
    EXPECT_TRUE(Shown("BoosterHint"));
    EXPECT_FALSE(t.Require("BoosterHint").Get<Text>()->text.empty());
    EXPECT_GT(undo.animOffset.y, rest);
    t.Press(Key::Escape);
    EXPECT_FALSE(Board().isBoosterSelected);
    EXPECT_FALSE(Shown("BoosterHint"));
    EXPECT_FLOAT_EQ(undo.animOffset.y, rest);
}

}  // namespace
}  // namespace septet
