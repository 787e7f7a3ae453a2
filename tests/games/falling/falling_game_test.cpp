// The falling bricks board played through the harness: keys, taps on the column strips, landings and
// their merges, game over and the last chance, the undo booster, and the board kept across restarts.
#include <algorithm>
#include <set>

#include "framework/lastchance/last_chance_rules.h"
#include "tests/games/boosters/booster_hub_driver.h"
#include "tests/games/falling/falling_test_support.h"

namespace septet {
namespace {

using testing::FallingBoardTest;

TEST_F(FallingBoardTest, NewGameFillsTheBottomRowWithTwoToThirtyTwoAndStartsAtTheMiddleTop) {
    GameController_2048Bricks& g = Start();
    std::multiset<int> bottom;
    for (int x = 0; x < 5; ++x) bottom.insert(NumberAt(x, 0));
    EXPECT_EQ(bottom, (std::multiset<int>{2, 4, 8, 16, 32}));
    int others = 0;
    for (int v : LiveField()) others += v != 0;
    EXPECT_EQ(others, 5);
    ASSERT_TRUE(g.currentBrick);
    EXPECT_EQ(g.currentBrickCoords, (Coords{2, 6}));
    EXPECT_EQ(g.currentBrick->view().anchoredPosition, g.GetBrickPosition({2, 6}));
    const std::set<int> spawnable{2, 4, 8, 16};
    EXPECT_TRUE(spawnable.count(g.currentBrick->Number()));
    EXPECT_TRUE(spawnable.count(g.nextBrick->Number()));
    auto stored = StoredState();
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->field, LiveField());
    EXPECT_EQ(stored->currentBrick, g.currentBrick->Number());
    EXPECT_EQ(stored->nextBrick, g.nextBrick->Number());
    EXPECT_EQ(stored->currentBrickCoordsCoords, (Coords{2, 6}));
}

TEST_F(FallingBoardTest, AtSpeedTwoTheBrickDescendsEveryHalfSecondAndADropIgnoresShifts) {
    speed = 2;
    StoreGame({{{0, 0}, 2}}, 4, 8);
    GameController_2048Bricks& g = Start();
    std::vector<int> stepFrames;
    int y = g.currentBrickCoords.y;
    for (int frame = 1; frame <= 95; ++frame) {
        t.RunFrames(1);
        if (g.currentBrickCoords.y != y) {
            stepFrames.push_back(frame);
            y = g.currentBrickCoords.y;
        }
    }
    // Every 30 frames of 1/60 s, give or take the frame the float sum lands on.
    ASSERT_EQ(stepFrames.size(), 3u);
    EXPECT_NEAR(stepFrames[1] - stepFrames[0], 30, 1);
    EXPECT_NEAR(stepFrames[2] - stepFrames[1], 30, 1);
    EXPECT_EQ(g.currentBrick->view().anchoredPosition, g.GetBrickPosition(Vec2(g.currentBrickCoords)));

    t.Press(Key::Left);
    EXPECT_EQ(g.currentBrickCoords.x, 1);
    t.Press(Key::Down);
    EXPECT_TRUE(g.isFalling);
    const int x = g.currentBrickCoords.x;
    t.Press(Key::Left);
    t.Press(Key::Right);
    TapColumn(4);
    EXPECT_EQ(g.currentBrickCoords.x, x);
    ASSERT_TRUE(WaitForNextBrick());
    EXPECT_EQ(NumberAt(1, 0), 4);
    // The next brick takes shifts again.
    t.Press(Key::Right);
    EXPECT_EQ(g.currentBrickCoords.x, 3);
}

TEST_F(FallingBoardTest, LandingMergesByGroupSize) {
    // The brick is a 4 dropped down the middle column each time.
    struct Case {
        const char* name;
        std::map<std::pair<int, int>, int> bricks;
        int survivor;  // at (2,0) after the chain
        int score;
    };
    const Case cases[] = {
        {"4 on 4 makes 8", {{{2, 0}, 4}}, 8, 8},
        // The 4 lands on (2,1): with (2,0) and (1,1) a group of three, 16 at the landing cell, which
        // then falls to (2,0).
        {"a group of three multiplies by 4", {{{2, 0}, 4}, {{1, 0}, 2}, {{1, 1}, 4}}, 16, 16},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StoreGame(c.bricks, 4, 2, 100);
        t.Restart();
        GameController_2048Bricks& g = Start();
        ASSERT_TRUE(DropAndSettle());
        EXPECT_EQ(g.gameState->Score(), 100 + c.score);
        EXPECT_EQ(NumberAt(2, 0), c.survivor);
        EXPECT_EQ(StoredState()->field, LiveField());
        // The preview's brick came next.
        EXPECT_EQ(g.currentBrick->Number(), 2);
    }
}

TEST_F(FallingBoardTest, AGroupOfFourLeavesOneSixteenThatFallsIntoPlace) {
    // The 4 lands on the 4 at (2,1) between two more 4s: four 4s make a 16 at the landing cell, which
    // falls into (2,1) once the group's cells are empty.
    StoreGame({{{1, 0}, 2}, {{1, 1}, 4}, {{2, 0}, 8}, {{2, 1}, 4}, {{3, 0}, 32}, {{3, 1}, 4}}, 4, 2);
    GameController_2048Bricks& g = Start();
    ASSERT_TRUE(DropAndSettle());
    EXPECT_EQ(NumberAt(2, 1), 16);
    EXPECT_EQ(NumberAt(2, 2), 0);
    EXPECT_EQ(NumberAt(1, 1), 0);
    EXPECT_EQ(NumberAt(3, 1), 0);
    EXPECT_EQ(g.gameState->Score(), 16);
}

TEST_F(FallingBoardTest, AFallThatCompletesANewGroupMergesNext) {
    // 2 on 2 makes a 4 at (2,1) that falls to (2,0), beside the 4 at (1,0): they make an 8.
    StoreGame({{{1, 0}, 4}, {{2, 0}, 2}, {{3, 0}, 16}}, 2, 8);
    GameController_2048Bricks& g = Start();
    std::vector<int> scores;
    g.gameState->StateUpdate.Subscribe([&] { scores.push_back(g.gameState->Score()); });
    ASSERT_TRUE(DropAndSettle());
    EXPECT_EQ(NumberAt(2, 0), 8);
    EXPECT_EQ(NumberAt(1, 0), 0);
    EXPECT_EQ(NumberAt(2, 1), 0);
    EXPECT_EQ(scores, (std::vector<int>{4, 12}));
    for (int x = 0; x < 5; ++x)
        for (int y = 0; y < 7; ++y)
            if (NumberedBrick* b = g.field.At(x, y).get()) {
                EXPECT_LT(Vec2::Distance(b->view().anchoredPosition, g.GetBrickPosition(Vec2(Coords{x, y}))), 0.01f);
            }
}

TEST_F(FallingBoardTest, ATapWhoseWayIsBlockedLeavesTheBrickInItsColumn) {
    // Column 1 is full; the brick goes right once to column 3.
    std::map<std::pair<int, int>, int> bricks;
    for (int y = 0; y < 7; ++y) bricks[{1, y}] = y % 2 ? 2 : 4;
    StoreGame(bricks, 8, 16);
    GameController_2048Bricks& g = Start();
    t.Press(Key::Right);
    ASSERT_EQ(g.currentBrickCoords.x, 3);
    TapColumn(0);  // two to the left is taken: the brick stays, and the release drops it
    EXPECT_EQ(g.currentBrickCoords.x, 3);
    EXPECT_TRUE(g.isFalling);
    ASSERT_TRUE(WaitForNextBrick());
    EXPECT_EQ(NumberAt(3, 0), 8);
    // A free way: the tap moves the brick there and drops it.
    TapColumn(4);
    EXPECT_EQ(g.currentBrickCoords.x, 4);
    ASSERT_TRUE(WaitForNextBrick());
    EXPECT_EQ(NumberAt(4, 0), 16);
    // Keys check only the next column: left from 2 into the full column 1 is refused.
    t.Press(Key::Left);
    EXPECT_EQ(g.currentBrickCoords.x, 2);
}

TEST_F(FallingBoardTest, TheGameEndsWhenOnlyTheSpawnCellIsTakenAndALastChanceResumes) {
    InstallLastChanceRules();
    // Column 2 is full up to row 5: the brick lands in the spawn cell itself.
    std::map<std::pair<int, int>, int> bricks;
    for (int y = 0; y < 6; ++y) bricks[{2, y}] = y % 2 ? 2 : 4;
    StoreGame(bricks, 16, 8, 30);
    GameController_2048Bricks& g = Start();
    int gameOvers = 0;
    g.GameOver.Subscribe([&] { ++gameOvers; });
    t.RunFor(2);
    EXPECT_EQ(gameOvers, 1);
    EXPECT_EQ(NumberAt(2, 6), 16);
    EXPECT_FALSE(g.currentBrick);
    EXPECT_TRUE(StoredState()->isGameOver);
    auto over = LiveField();
    t.Press(Key::Left);
    t.Press(Key::Down);
    t.RunFor(2);
    EXPECT_EQ(LiveField(), over);

    // The top three rows go; a new brick enters and play goes on without undo history.
    LastChance rule;
    rule.lastChanceType = LastChanceType::LinesHorizontal;
    rule.linesCount = 3;
    g.LastChance(rule);
    ASSERT_TRUE(WaitForNextBrick());
    EXPECT_FALSE(g.gameState->IsGameOver());
    EXPECT_EQ(NumberAt(2, 6), 0);
    EXPECT_EQ(NumberAt(2, 4), 0);
    EXPECT_EQ(NumberAt(2, 3), 2);
    ASSERT_TRUE(g.currentBrick);
    EXPECT_EQ(g.currentBrick->Number(), 8);
    EXPECT_TRUE(g.gameState->fieldSaves.empty());
    EXPECT_FALSE(StoredState()->isGameOver);
    EXPECT_EQ(StoredState()->field, LiveField());

    // A stored game over starts a fresh game.
    g.gameState->SetIsGameOver(true);
    UserProgress::Current().SaveGameState(gameId);
    t.Restart();
    GameController_2048Bricks& fresh = Start();
    EXPECT_FALSE(fresh.gameState->IsGameOver());
    EXPECT_EQ(fresh.gameState->Score(), 0);
    EXPECT_EQ(fresh.gameState->TopScore(), 30);
}

TEST_F(FallingBoardTest, EveryLandingIsSavedAndResumedAfterARestart) {
    StoreGame({{{0, 0}, 2}, {{2, 0}, 8}}, 4, 16, 12);
    Start();
    ASSERT_TRUE(DropAndSettle());
    auto board = LiveField();
    auto stored = StoredState();
    ASSERT_EQ(stored->field, board);
    EXPECT_EQ(stored->currentBrick, 16);
    const int next = Board().nextBrick->Number();
    EXPECT_EQ(stored->nextBrick, next);

    t.Restart();
    GameController_2048Bricks& resumed = Start();
    EXPECT_EQ(LiveField(), board);
    EXPECT_EQ(resumed.currentBrick->Number(), 16);
    EXPECT_EQ(resumed.nextBrick->Number(), next);
    EXPECT_EQ(resumed.currentBrickCoords, (Coords{2, 6}));
    EXPECT_EQ(resumed.gameState->Score(), 12);
}

TEST_F(FallingBoardTest, BadStoredStateStartsAFreshGame) {
    struct Case {
        const char* name;
        std::string stored;
        int errorLines;
    };
    GameState2048Bricks taken;
    taken.field.assign(35, 0);
    taken.field[2 * 7 + 6] = 4;  // the spawn cell
    taken.currentBrickCoordsCoords = {2, 6};
    taken.currentBrick = taken.nextBrick = 2;
    auto board = [](const char* first, const std::string& rest) {
        std::string text = std::string(R"({"topScore":9,"field":[)") + first;
        for (int i = 1; i < 35; ++i) text += ",0";
        return text + "]" + rest + "}";
    };
    const Case cases[] = {
        {"spawn cell taken", ToJson(taken), 0},
        {"wrong size", R"({"topScore":9,"field":[2,4],"currentBrick":2,"nextBrick":4})", 0},
        {"not a record", "[1,2", 1},
        {"a number no brick has", board("3", R"(,"currentBrick":2,"nextBrick":2)"), 1},
        {"no controlled brick", board("2", ""), 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        t.store().DeleteKey(UserProgress::kKey);
        t.store().SetString(gameId, c.stored);
        t.Restart();
        const int errorsBefore = t.LogCount("", true);
        GameController_2048Bricks& g = Start();
        EXPECT_EQ(t.LogCount("", true) - errorsBefore, c.errorLines);
        EXPECT_EQ(g.gameState->Score(), 0);
        std::multiset<int> bottom;
        for (int x = 0; x < 5; ++x) bottom.insert(NumberAt(x, 0));
        EXPECT_EQ(bottom, (std::multiset<int>{2, 4, 8, 16, 32}));
        EXPECT_FALSE(g.gameState->IsGameOver());
        ASSERT_TRUE(g.currentBrick);
        EXPECT_EQ(StoredState()->field, LiveField());
    }
}

// The rules alone: the power of two a group's size gives, halfway sizes taking the larger.
TEST(FallingRules, GroupSizesGiveTheClosestPowerOfTwo) {
    const std::pair<int, int> cases[] = {{2, 2}, {3, 4}, {4, 4}, {5, 4}, {6, 8}, {7, 8}, {10, 8},
                                         {11, 8}, {12, 16}, {23, 16}, {24, 32}, {35, 32}};
    for (auto [size, factor] : cases) EXPECT_EQ(FallingRules::MergeFactor(size), factor) << size;
}

class FallingBoostersTest : public testing::BoosterBarFixture<FallingBoardTest> {
};

TEST_F(FallingBoostersTest, UndoTakesBackALandingAndASecondUndoFindsNothing) {
    StoreGame({{{0, 0}, 2}, {{2, 0}, 4}}, 4, 16, 10);
    GameController_2048Bricks& g = StartWithBar({testing::BarEntry("Undo", 0)});
    UserProgress::Current().OnItemPurchased("BricksUndo");
    UserProgress::Current().OnItemPurchased("BricksUndo");
    auto before = LiveField();
    ASSERT_TRUE(DropAndSettle());
    ASSERT_EQ(NumberAt(2, 0), 8);
    ASSERT_EQ(g.gameState->Score(), 18);

    // The button, then Down: the undo's target is the game itself. Descent waits meanwhile.
    ASSERT_TRUE(t.Click(hub->ButtonOf("Undo").view()));
    const int y = g.currentBrickCoords.y;
    t.RunFor(2);
    EXPECT_EQ(g.currentBrickCoords.y, y);
    t.Press(Key::Down);
    t.RunFrames(2);
    EXPECT_EQ(LiveField(), before);
    EXPECT_EQ(g.gameState->Score(), 10);
    ASSERT_TRUE(g.currentBrick);
    EXPECT_EQ(g.currentBrick->Number(), 4);
    EXPECT_EQ(g.nextBrick->Number(), 16);
    EXPECT_EQ(g.currentBrickCoords, (Coords{2, 6}));
    EXPECT_EQ(UserProgress::Current().GetItemsPurchasedCount("BricksUndo"), 1);
    EXPECT_EQ(StoredState()->field, before);

    // The rebuilt board starts without history: a second undo finds nothing and keeps the booster.
    ASSERT_TRUE(t.Click(hub->ButtonOf("Undo").view()));
    t.Press(Key::Down);
    t.RunFrames(2);
    EXPECT_EQ(LiveField(), before);
    EXPECT_EQ(UserProgress::Current().GetItemsPurchasedCount("BricksUndo"), 1);
    // And it plays on.
    ASSERT_TRUE(DropAndSettle());
    EXPECT_EQ(NumberAt(2, 0), 8);
}

TEST_F(FallingBoostersTest, ClearingABrickLetsTheColumnFallAndMerge) {
    // Clearing the 8 lets the 2 above it fall onto the 2 below: they make a 4.
    StoreGame({{{0, 0}, 2}, {{0, 1}, 8}, {{0, 2}, 2}, {{4, 0}, 16}}, 4, 16);
    GameController_2048Bricks& g = StartWithBar({testing::BarEntry("ClearBrick", 0)});
    UserProgress::Current().OnItemPurchased("BricksClearBrick");
    ASSERT_TRUE(t.Click(hub->ButtonOf("ClearBrick").view()));
    ASSERT_TRUE(t.Click(g.field.At(0, 1)->view()));
    t.RunFor(0.3f);  // the brick's destroy effect, then the fall and the merge
    ASSERT_TRUE(WaitUntilCalm());
    EXPECT_EQ(NumberAt(0, 0), 4);
    EXPECT_EQ(NumberAt(0, 1), 0);
    EXPECT_EQ(NumberAt(0, 2), 0);
    EXPECT_EQ(g.gameState->Score(), 4);
    EXPECT_EQ(StoredState()->field, LiveField());
    // Board bricks let taps through to the columns again.
    TapColumn(0);
    EXPECT_EQ(g.currentBrickCoords.x, 0);
}

TEST_F(FallingBoardTest, TheLastChanceOfferSaysTheTopRowsGo) {
    // The board clears rows from the top, where a lost board is full, not the middle ones of the
    // shared rule.
    GameController_2048Bricks& g = Start();
    LastChance rule;
    rule.lastChanceType = LastChanceType::LinesHorizontal;
    rule.linesCount = 3;
    EXPECT_EQ(g.LastChanceDescription(rule), "A video clears the top 3 rows");
    rule.linesCount = 1;
    EXPECT_EQ(g.LastChanceDescription(rule), "A video clears the top row");
    rule.lastChanceType = LastChanceType::Numbers;
    rule.maxNumber = 8;
    EXPECT_EQ(g.LastChanceDescription(rule), "A video clears every brick up to 8");
}

}  // namespace
}  // namespace septet
