// The classic board as a player feels it: a move is stored the moment it is made, taps made while the
// board plays are kept and applied when it is free, and a move that changes nothing leaves nothing to
// undo.
#include "tests/games/classic/classic_test_support.h"

namespace septet {
namespace {

using testing::ClassicBoardTest;

int BrickCount(const std::vector<int>& field) {
    int n = 0;
    for (int v : field) n += v != 0;
    return n;
}

TEST_F(ClassicBoardTest, AMoveSurvivesARestartInTheMiddleOfItsLandings) {
    StoreGame({{{0, 0}, 2}, {{2, 2}, 4}}, {1, 2, 4});
    Start();
    for (int r : {3, 3, 3}) t.random().PushInt(r);  // the fresh preview: 8, 8, 8
    ClickCell(0, 0);
    ClickCell(0, 5);
    t.RunFor(0.4f);  // the brick has arrived; the preview bricks are landing
    ASSERT_TRUE(Board().isAnimating);
    auto stored = StoredState();
    ASSERT_NE(stored, nullptr);
    // The store already holds where the move ends: the brick moved and all three preview bricks landed.
    EXPECT_EQ(stored->field[(size_t)(0 * 9 + 5)], 2);
    EXPECT_EQ(BrickCount(stored->field), 5);
    EXPECT_EQ(stored->nextBricks, (std::vector<int>{8, 8, 8}));

    t.Restart();
    Start();
    EXPECT_EQ(LiveField(), stored->field);
    EXPECT_EQ(Preview(), (std::vector<int>{8, 8, 8}));
    EXPECT_EQ(StoredState()->fieldSaves.size(), 1u);  // the move's own snapshot, once
}

// A panel opened while the bricks land stops game time: the board waits where it is, the world goes
// idle (no frames are drawn for nothing), and the move ends as usual once the panel closes.
TEST_F(ClassicBoardTest, ABoardStoppedMidMoveLetsTheWorldSleepAndFinishesAfterwards) {
    StoreGame({{{0, 0}, 2}, {{2, 2}, 4}}, {1, 2, 4});
    GameController& g = Start();
    ClickCell(0, 0);
    ClickCell(0, 5);
    t.RunFor(0.4f);
    ASSERT_TRUE(g.isAnimating);
    const std::vector<int> decided = StoredState()->field;
    const int panel = 0;
    t.world().PauseGameTime(&panel);
    t.RunFrames(2);
    EXPECT_TRUE(t.world().IsIdle());
    t.RunFor(2);
    EXPECT_TRUE(g.isAnimating) << "the board went on while game time stood still";
    t.world().ResumeGameTime(&panel);
    ASSERT_TRUE(t.RunUntilIdle());
    EXPECT_FALSE(g.isAnimating);
    EXPECT_EQ(LiveField(), decided);
}

TEST_F(ClassicBoardTest, TapsWhileThePreviewLandsAreKeptAndMadeWhenTheBoardIsFree) {
    StoreGame({{{0, 0}, 2}, {{2, 2}, 4}}, {1, 2, 4});
    GameController& g = Start();
    // First move: fresh preview 1, 1, 1, landings on the first empty cells (0,0), (0,1), (0,2).
    for (int r : {0, 0, 0, 0, 0, 0}) t.random().PushInt(r);
    // Second move: fresh preview 1, 1, 1 again, landings on (0,3), (0,4), (0,6).
    for (int r : {0, 0, 0, 0, 0, 0}) t.random().PushInt(r);
    ClickCell(0, 0);
    ClickCell(0, 5);
    t.RunFor(0.4f);
    ASSERT_TRUE(g.isAnimating);
    ClickCell(2, 2);  // the 4, selected while the bricks land
    ClickCell(6, 6);  // and sent to (6,6)
    ASSERT_TRUE(t.RunUntilIdle());
    EXPECT_EQ(NumberAt(2, 2), 0);
    EXPECT_EQ(NumberAt(6, 6), 4);
    EXPECT_EQ(StoredState()->field, LiveField());
    EXPECT_EQ(g.gameState->fieldSaves.size(), 2u);
}

TEST_F(ClassicBoardTest, AMoveWithNoPathRecordsNothingToUndo) {
    StoreGame({{{0, 0}, 2}, {{0, 1}, 4}, {{1, 0}, 8}}, {1, 2, 4});
    GameController& g = Start();
    ClickCell(0, 0);
    ClickCell(5, 5);
    EXPECT_TRUE(g.gameState->fieldSaves.empty());
    EXPECT_TRUE(StoredState()->fieldSaves.empty());
}

TEST_F(ClassicBoardTest, AStoredFullBoardResumesIntoGameOver) {
    // A move that filled the board was stored before its game-over check ran.
    std::map<std::pair<int, int>, int> bricks;
    const int cycle[] = {2, 4, 8, 16, 32, 64, 128};
    for (int x = 0; x < 9; ++x)
        for (int y = 0; y < 9; ++y) bricks[{x, y}] = cycle[(x * 3 + y) % 7];
    StoreGame(bricks, {1, 1, 1});
    GameController& g = Start();
    EXPECT_TRUE(g.gameState->IsGameOver());
    EXPECT_TRUE(StoredState()->isGameOver);
}

}  // namespace
}  // namespace septet
