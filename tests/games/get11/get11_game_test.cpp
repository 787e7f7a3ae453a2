// The Get 11 board played through the harness: taps on bricks, the refill, game over and the last
// chance, boosters, and the board kept across restarts.
#include <algorithm>

#include "framework/lastchance/last_chance_rules.h"
#include "tests/games/boosters/booster_hub_driver.h"
#include "tests/games/get11/get11_test_support.h"

namespace septet {
namespace {

using testing::Get11BoardTest;
using testing::FromRows;
using testing::kOnePair;

TEST_F(Get11BoardTest, NewBoardIsFullOfOnesTwosAndThreesAndSaved) {
    GameController_Get11& g = Start();
    for (int v : LiveField()) EXPECT_TRUE(v >= 1 && v <= 3) << v;
    EXPECT_EQ(g.gameState->Score(), 0);
    auto stored = StoredState();
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->field, LiveField());
    EXPECT_EQ(UserProgress::Current().CurrentGameId(), "Get11");
}

TEST_F(Get11BoardTest, TappedTwoInAGroupOfThreeBecomesAThreeAndTheBoardRefills) {
    // Three 2s along the bottom row, the tapped one in the middle; the rest alternate 4 and 5.
    StoreGame({{4, 5, 4, 5, 4}, {5, 4, 5, 4, 5}, {4, 5, 4, 5, 4}, {5, 4, 5, 4, 5}, {2, 2, 2, 5, 4}}, 10);
    GameController_Get11& g = Start();
    auto before = LiveField();
    // The refill draws column by column from the left, so the pushes must stand in this order.
    // Swapped, (0,4) would get the 2 and (2,4) the 1.
    t.random().PushInt(1);  // the refill of (0,4), then (2,4)
    t.random().PushInt(2);
    Tap(1, 0);
    ASSERT_TRUE(t.RunUntilIdle());
    EXPECT_EQ(NumberAt(1, 0), 3);
    EXPECT_EQ(g.gameState->Score(), 13);
    // Columns 0 and 2 fell by one row and got a new top brick.
    EXPECT_EQ(NumberAt(0, 0), 5);
    // Column 0 was 2,5,4,5,4 from the bottom; without its 2 it reads 5,4,5,4, which leaves just
    // (0,4) to fill.
    EXPECT_EQ(NumberAt(0, 3), 4);
    EXPECT_EQ(NumberAt(0, 4), 1);
    EXPECT_EQ(NumberAt(2, 0), 5);
    EXPECT_EQ(NumberAt(2, 4), 2);
    EXPECT_EQ(NumberAt(3, 0), 5);
    for (int v : LiveField()) EXPECT_NE(v, 0);
    // Every brick stands in its cell on screen, and the store holds the board.
    for (int x = 0; x < 5; ++x)
        for (int y = 0; y < 5; ++y)
            EXPECT_LT(Vec2::Distance(g.field.At(x, y)->view().anchoredPosition, g.GetBrickPosition(Vec2(Coords{x, y}))), 0.01f);
    EXPECT_EQ(StoredState()->field, LiveField());
    // The tap can be undone to the board before it.
    ASSERT_EQ(g.gameState->fieldSaves.size(), 1u);
    // The save pairs the board from before the tap with its score, so an undo can take the points
    // back too.
    EXPECT_EQ(g.gameState->fieldSaves[0].field, before);
    EXPECT_EQ(g.gameState->fieldSaves[0].score, 10);
    EXPECT_FALSE(g.isAnimating);
}

TEST_F(Get11BoardTest, TapsWhileTheBoardMovesAreIgnored) {
    StoreGame(kOnePair);
    GameController_Get11& g = Start();
    t.random().PushInt(4);  // (0,4) refilled with a 4 over the 4 below it: play goes on
    Tap(0, 0);
    t.RunFrames(2);
    // The second tap has to fall while isAnimating is set, or the test would prove nothing about
    // taps during a move.
    ASSERT_TRUE(g.isAnimating);
    Tap(0, 3);
    ASSERT_TRUE(t.RunUntilIdle());
    EXPECT_EQ(g.gameState->fieldSaves.size(), 1u);
    EXPECT_EQ(g.gameState->Score(), 2);
    EXPECT_FALSE(g.gameState->IsGameOver());
}

TEST_F(Get11BoardTest, ALoneBrickTapRecordsNoUndoAndChangesNothing) {
    StoreGame(kOnePair, 5);
    GameController_Get11& g = Start();
    auto before = LiveField();
    // (2,2) holds a 5 with a 1 and three 4s around it, so there is no group to merge. The pair of
    // 1s in column 0 still stands, which is why the game is not over either.
    Tap(2, 2);
    ASSERT_TRUE(t.RunUntilIdle());
    EXPECT_EQ(LiveField(), before);
    EXPECT_TRUE(g.gameState->fieldSaves.empty());
    EXPECT_EQ(g.gameState->Score(), 5);
    EXPECT_FALSE(g.gameState->IsGameOver());
}

TEST_F(Get11BoardTest, GameEndsRightAfterARefillWithNoEqualNeighboursAndALastChanceResumes) {
    InstallLastChanceRules();
    StoreGame(kOnePair, 40);
    GameController_Get11& g = Start();
    int gameOvers = 0;
    g.GameOver.Subscribe([&] { ++gameOvers; });
    t.random().PushInt(1);
    Tap(0, 0);
    ASSERT_TRUE(t.RunUntilIdle());
    EXPECT_EQ(NumberAt(0, 0), 2);
    EXPECT_EQ(NumberAt(0, 4), 1);
    EXPECT_EQ(gameOvers, 1);
    // isAnimating stays set once the game has ended, while after an ordinary move it is cleared.
    EXPECT_TRUE(g.isAnimating);
    EXPECT_TRUE(StoredState()->isGameOver);
    auto over = LiveField();
    Tap(1, 0);
    t.RunUntilIdle();
    EXPECT_EQ(LiveField(), over);

    // The last chance clears every 1 and 2, then gravity, a refill and a new check.
    LastChance rule;
    rule.lastChanceType = LastChanceType::Numbers;
    rule.maxNumber = 2;
    // The refill is not scripted here, yet play is sure to go on. Clearing the 1 at (1,2) turns
    // column 1 from 5,3,1,3,5 into 5,3,3,5, and its two 3s are equal neighbours whatever lands on
    // top.
    g.LastChance(rule);
    ASSERT_TRUE(t.RunUntilIdle());
    EXPECT_FALSE(g.gameState->IsGameOver());
    EXPECT_TRUE(g.gameState->fieldSaves.empty());
    for (int v : LiveField()) EXPECT_NE(v, 0);
    EXPECT_EQ(NumberAt(0, 0), 4);  // column 0 was 2,4,5,4,1 from the bottom
    EXPECT_EQ(StoredState()->field, LiveField());
    // The stored 40 plus 2 for the tapped pair; the bricks cleared by the last chance add no
    // points.
    EXPECT_EQ(g.gameState->Score(), 42);
}

TEST_F(Get11BoardTest, EveryTapIsSavedAndResumedAfterARestart) {
    StoreGame(kOnePair);
    Start();
    // The 4 pairs with the 4 below it. A 1 would end the game, and a stored game that is over
    // gives way to a fresh board at the next start, so there would be nothing to resume.
    t.random().PushInt(4);
    Tap(0, 0);
    ASSERT_TRUE(t.RunUntilIdle());
    auto board = LiveField();
    ASSERT_EQ(StoredState()->field, board);

    t.Restart();
    GameController_Get11& resumed = Start();
    EXPECT_EQ(LiveField(), board);
    EXPECT_EQ(resumed.gameState->Score(), 2);
    EXPECT_EQ(resumed.gameState->fieldSaves.size(), 1u);
}

TEST_F(Get11BoardTest, StoredGameOverOrBadBoardStartsAFreshFullBoard) {
    struct Case {
        const char* name;
        std::string stored;
        // How many errors the start must log. A finished game, or a field of 3 numbers instead of
        // 25, is dropped silently; text that does not parse and a negative number log one line
        // each.
        int errorLines;
    };
    GameState over;
    over.field = FromRows(kOnePair);
    over.isGameOver = true;
    over.topScore = 70;
    const Case cases[] = {
        {"game over", ToJson(over), 0},
        {"wrong size", R"({"score":50,"topScore":70,"field":[2,4,8]})", 0},
        {"not a record", "{\"score\":", 1},
        {"impossible value", R"({"topScore":70,"field":[-3,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1]})", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        t.store().DeleteKey(UserProgress::kKey);
        t.store().SetString(gameId, c.stored);
        t.Restart();
        const int errorsBefore = t.LogCount("", true);
        GameController_Get11& g = Start();
        EXPECT_EQ(t.LogCount("", true) - errorsBefore, c.errorLines);
        EXPECT_FALSE(g.gameState->IsGameOver());
        EXPECT_EQ(g.gameState->Score(), 0);
        for (int v : LiveField()) EXPECT_TRUE(v >= 1 && v <= 3) << v;
        EXPECT_EQ(StoredState()->field, LiveField());
    }
}

TEST_F(Get11BoardTest, AStoredBoardWithHolesIsSettledAndRefilled) {
    auto rows = kOnePair;
    // The third row is the middle one from either end, so y is 2 as well. A 0 is an empty cell:
    // column 2 reads 3,4,0,4,3 from the bottom and settles to 3,4,4,3, leaving one cell for the
    // one scripted number.
    rows[2][2] = 0;  // (2,2)
    GameState state;
    state.field = FromRows(rows);
    t.store().SetString(gameId, ToJson(state));
    t.random().PushInt(2);
    Start();
    ASSERT_TRUE(t.RunUntilIdle());
    EXPECT_EQ(NumberAt(2, 2), 4);  // (2,3) fell
    EXPECT_EQ(NumberAt(2, 4), 2);
    EXPECT_EQ(StoredState()->field, LiveField());
}

// The rules alone: which numbers a refill may bring.
TEST(Get11Rules, RefillNumbersFollowTheLargestNumberOnTheBoard) {
    struct Case {
        int largest;
        int highestNew;
    };
    // In these cases the top is the largest number less one, held between 3 and 5: 4 gives 3, 5
    // gives 4, 6 gives 5, and 9 still gives 5.
    for (Case c : {Case{0, 3}, Case{3, 3}, Case{4, 3}, Case{5, 4}, Case{6, 5}, Case{9, 5}}) {
        SCOPED_TRACE(c.largest);
        NumberField board(3, 3);
        board.At(1, 1) = c.largest;
        ScriptedRandom random;
        random.PushInt(1000);  // clamped to the top of the range
        random.PushInt(-5);    // and to its bottom
        EXPECT_EQ(Get11Rules::GetRandomNumber(board, random), c.highestNew);
        EXPECT_EQ(Get11Rules::GetRandomNumber(board, random), 1);
    }
}

class Get11BoostersTest : public testing::BoosterBarFixture<Get11BoardTest> {
protected:
    // A booster takes two clicks: its button, which leaves it waiting, then a brick as its target.
    // A failed ASSERT in here ends just this helper, and the calling test runs on.
    void Use(const std::string& preset, int x, int y) {
        ASSERT_TRUE(t.Click(hub->ButtonOf(preset).view()));
        ASSERT_TRUE(t.Click(Board().field.At(x, y)->view()));
    }
};

TEST_F(Get11BoostersTest, UndoTakesBackATapAndASecondUndoFindsNothing) {
    StoreGame(kOnePair, 7);
    GameController_Get11& g = StartWithBar({testing::BarEntry("Undo", 0)});
    // Two are held, so that the second undo has one it could spend, and keeping it shows in the
    // count.
    UserProgress::Current().OnItemPurchased("Get11Undo");
    UserProgress::Current().OnItemPurchased("Get11Undo");
    auto before = LiveField();
    t.random().PushInt(4);
    Tap(0, 0);
    ASSERT_TRUE(t.RunUntilIdle());
    ASSERT_NE(LiveField(), before);

    Use("Undo", 3, 3);
    t.RunUntilIdle();
    EXPECT_EQ(LiveField(), before);
    EXPECT_EQ(g.gameState->Score(), 7);
    EXPECT_EQ(StoredState()->field, before);
    EXPECT_EQ(UserProgress::Current().GetItemsPurchasedCount("Get11Undo"), 1);
    // Nothing left to undo: the booster is kept.
    Use("Undo", 3, 3);
    t.RunUntilIdle();
    EXPECT_EQ(LiveField(), before);
    EXPECT_EQ(UserProgress::Current().GetItemsPurchasedCount("Get11Undo"), 1);
    // The rebuilt board plays on.
    t.random().PushInt(4);
    // The upper 1 of the pair is tapped this time, so the new 2 falls from (0,1) into the gap at
    // (0,0).
    Tap(0, 1);
    ASSERT_TRUE(t.RunUntilIdle());
    EXPECT_EQ(NumberAt(0, 0), 2);
}

TEST_F(Get11BoostersTest, ClearingABrickLetsTheColumnFallAndRefillsTheBoard) {
    StoreGame(kOnePair);
    GameController_Get11& g = StartWithBar({testing::BarEntry("ClearBrick", 0)});
    UserProgress::Current().OnItemPurchased("Get11ClearBrick");
    t.random().PushInt(3);
    // Column 2 is 3,4,5,4,3 from the bottom. Taking out the 5 leaves 3,4,4,3, and the single
    // scripted number fills (2,4).
    Use("ClearBrick", 2, 2);
    ASSERT_TRUE(t.RunUntilIdle());
    EXPECT_EQ(NumberAt(2, 2), 4);  // (2,3) fell into the cleared cell
    EXPECT_EQ(NumberAt(2, 4), 3);
    for (int v : LiveField()) EXPECT_NE(v, 0);
    EXPECT_EQ(StoredState()->field, LiveField());
    EXPECT_EQ(g.gameState->fieldSaves.size(), 1u);
}

}  // namespace
}  // namespace septet
