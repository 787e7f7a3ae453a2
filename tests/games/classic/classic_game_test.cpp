#include <algorithm>
#include <climits>
#include <set>

#include "tests/games/classic/classic_test_support.h"
#include "framework/kit/first_run_hint.h"

namespace septet {
namespace {

using testing::ClassicBoardTest;

TEST_F(ClassicBoardTest, NewGameHasFiveStartingBricksAndAPreview) {
    GameController& g = Start();
    std::multiset<int> numbers;
    for (int v : LiveField())
        if (v) numbers.insert(v);
    EXPECT_EQ(numbers, (std::multiset<int>{2, 4, 8, 16, 32}));
    auto preview = Preview();
    ASSERT_EQ(preview.size(), 3u);
    for (int v : preview) EXPECT_TRUE(v == 1 || v == 2 || v == 4 || v == 8) << v;
    EXPECT_EQ(g.gameState->Score(), 0);

    auto stored = StoredState();
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->field, LiveField());
    EXPECT_EQ(stored->nextBricks, preview);
    EXPECT_EQ(UserProgress::Current().CurrentGameId(), "Classic");
}

TEST_F(ClassicBoardTest, BrickTravelsTheShortestPathInNeighbourOrder) {
    // Up first, then down, left, right: from (0,0) to (2,2) the brick goes up the left column first.
    StoreGame({{{0, 0}, 2}}, {1, 1, 1});
    GameController& g = Start();
    NumberedBrick* brick = g.field.At(0, 0).get();
    ClickCell(0, 0);
    ClickCell(2, 2);
    EXPECT_EQ(g.field.At(2, 2).get(), brick);  // the board is updated at once
    EXPECT_FALSE(g.field.At(0, 0));
    std::vector<Vec2> seen;
    for (int i = 0; i < 60; ++i) {
        seen.push_back(brick->view().anchoredPosition);
        t.RunFrames(1);
    }
    // Each step starts the next in the same frame, so samples fall on the segments of the path: up the
    // left column to row 2, then right along row 2.
    Vec2 column0 = g.GetBrickPosition({0, 0});
    Vec2 row2 = g.GetBrickPosition({0, 2});
    bool wentUp = false;
    for (Vec2 s : seen) {
        bool onColumn = std::abs(s.x - column0.x) < 0.5f;
        bool onRow = std::abs(s.y - row2.y) < 0.5f;
        EXPECT_TRUE(onColumn || onRow) << s.x << "," << s.y;
        wentUp = wentUp || (onColumn && s.y > column0.y + 1);
    }
    EXPECT_TRUE(wentUp);
    EXPECT_EQ(seen.back(), g.GetBrickPosition({2, 2}));
}

TEST_F(ClassicBoardTest, WalledOffCellRaisesNoPathAndChangesNothing) {
    // (0,0) is closed in by (0,1) and (1,0).
    StoreGame({{{0, 0}, 2}, {{0, 1}, 4}, {{1, 0}, 8}}, {1, 2, 4});
    GameController& g = Start();
    int noPath = 0;
    g.NoPath.Subscribe([&](Coords) { ++noPath; });
    auto before = LiveField();
    ClickCell(0, 0);
    ClickCell(5, 5);
    EXPECT_EQ(noPath, 1);
    EXPECT_FALSE(g.currentBrick);
    EXPECT_EQ(LiveField(), before);
    // Nothing changed, so nothing is left to undo (an undo would restore the same board).
    EXPECT_TRUE(g.gameState->fieldSaves.empty());
    // Selection is gone: another empty-cell tap does nothing.
    ClickCell(6, 6);
    EXPECT_EQ(noPath, 1);
}

TEST_F(ClassicBoardTest, GroupOfFourMergesIntoOneBrickAndBringsNoNewBricks) {
    // Three connected 2s at (4,0),(5,0),(6,0); a 2 at (0,0) moves to (3,0).
    StoreGame({{{0, 0}, 2}, {{4, 0}, 2}, {{5, 0}, 2}, {{6, 0}, 2}}, {1, 1, 1}, 10);
    GameController& g = Start();
    ClickCell(0, 0);
    ClickCell(3, 0);
    ASSERT_TRUE(t.RunUntilIdle());
    EXPECT_EQ(NumberAt(3, 0), 8);
    int bricks = 0;
    for (int v : LiveField()) bricks += v != 0;
    EXPECT_EQ(bricks, 1);
    EXPECT_EQ(g.gameState->Score(), 18);
    EXPECT_EQ(Preview(), (std::vector<int>{1, 1, 1}));
    EXPECT_FALSE(g.isAnimating);
    EXPECT_EQ(StoredState()->field, LiveField());
}

TEST_F(ClassicBoardTest, MergeChainsAtTheSameCell) {
    // The 8 made at (3,0) meets three connected 8s above it and grows again into 32.
    StoreGame({{{0, 0}, 2}, {{4, 0}, 2}, {{5, 0}, 2}, {{6, 0}, 2}, {{3, 1}, 8}, {{3, 2}, 8}, {{3, 3}, 8}}, {1, 1, 1});
    GameController& g = Start();
    std::vector<int> scores;
    g.gameState->StateUpdate.Subscribe([&] { scores.push_back(g.gameState->Score()); });
    ClickCell(0, 0);
    ClickCell(3, 0);
    // The whole chain's score is booked with the move, so it is stored with it at once.
    EXPECT_EQ(scores, (std::vector<int>{40}));
    ASSERT_TRUE(t.RunUntilIdle());
    EXPECT_EQ(NumberAt(3, 0), 32);
    EXPECT_EQ(NumberAt(3, 1), 0);
    EXPECT_EQ(scores, (std::vector<int>{40}));
}

TEST_F(ClassicBoardTest, MoveWithoutMergePlacesThePreviewWhichMayMergeOnLanding) {
    // Preview 4, 1, 2. The 4 lands at the empty cell next to three 4s and merges into 16.
    StoreGame({{{0, 0}, 2}, {{8, 0}, 4}, {{8, 1}, 4}, {{8, 2}, 4}}, {4, 1, 2});
    GameController& g = Start();
    // Fresh preview numbers first (2^r for r = 3, 3, 3), then the cells for the three landings.
    for (int r : {3, 3, 3}) t.random().PushInt(r);
    // Empty cells are listed x outer, y inner: after the move (0,0)→(0,8) the 77 empty cells are the
    // 71 of columns 0..7, then (8,3) first in column 8.
    t.random().PushInt(71);
    t.random().PushInt(0);        // the 1 goes to the first empty cell, (0,0)
    t.random().PushInt(0);        // the 2 to the next, (0,1)
    ClickCell(0, 0);
    ClickCell(0, 8);
    ASSERT_TRUE(t.RunUntilIdle());
    EXPECT_EQ(NumberAt(0, 8), 2);
    EXPECT_EQ(NumberAt(8, 3), 16);
    EXPECT_EQ(NumberAt(8, 0), 0);
    EXPECT_EQ(NumberAt(0, 0), 1);
    EXPECT_EQ(NumberAt(0, 1), 2);
    EXPECT_EQ(Preview(), (std::vector<int>{8, 8, 8}));
    EXPECT_EQ(g.gameState->Score(), 16);
    EXPECT_EQ(StoredState()->field, LiveField());
    EXPECT_EQ(StoredState()->nextBricks, Preview());
}

TEST_F(ClassicBoardTest, AMoveThatMergesNothingWritesTheGameStateOnce) {
    StoreGame({{{0, 0}, 2}, {{2, 2}, 4}}, {1, 2, 4});
    // Moved in before, so the first-run hint's own flag is not among the writes counted.
    t.store().SetInt(FirstRunHint::Key(gameId), 1);
    Start();
    const std::string before = t.store().GetString(gameId);
    const int writes = t.store().writeCount;
    ClickCell(0, 0);
    ClickCell(0, 5);
    ASSERT_TRUE(t.RunUntilIdle());
    EXPECT_EQ(t.store().writeCount - writes, 1);
    EXPECT_NE(t.store().GetString(gameId), before);
    EXPECT_EQ(StoredState()->field, LiveField());
}

TEST_F(ClassicBoardTest, AMergeMayPayACoinThatFliesToTheCounter) {
    coinProbability = 1;
    StoreGame({{{0, 0}, 2}, {{4, 0}, 2}, {{5, 0}, 2}, {{6, 0}, 2}}, {1, 1, 1});
    Start();
    ClickCell(0, 0);
    ClickCell(3, 0);
    t.RunFor(1.0f);
    EXPECT_EQ(UserProgress::Current().Coins(), 1);
    EXPECT_NE(t.Find("CoinVFX"), nullptr);
    t.RunFor(1.6f);
    EXPECT_EQ(t.Find("CoinVFX"), nullptr);  // the effect goes after 1.5 s
    EXPECT_NE(t.store().GetString("UserProgress").find("\"coins\":1"), std::string::npos);
}

TEST_F(ClassicBoardTest, MergesAtTheLimitsOfIntStopThereInsteadOfOverflowing) {
    // The largest values a stored game may hold: the merged number, the score and the coins would each
    // pass the end of int.
    coinProbability = 1;
    constexpr int kBig = GameState::kMaxBoardValue;
    StoreGame({{{0, 0}, kBig}, {{4, 0}, kBig}, {{5, 0}, kBig}, {{6, 0}, kBig}}, {1, 1, 1}, INT_MAX - 5);
    t.store().SetString("UserProgress", R"({"coins":2147483647})");
    GameController& g = Start();
    ClickCell(0, 0);
    ClickCell(3, 0);
    ASSERT_TRUE(t.RunUntilIdle());
    EXPECT_EQ(NumberAt(3, 0), INT_MAX);
    EXPECT_EQ(g.gameState->Score(), INT_MAX);
    EXPECT_EQ(g.gameState->TopScore(), INT_MAX);
    EXPECT_EQ(UserProgress::Current().Coins(), INT_MAX);
}

TEST_F(ClassicBoardTest, ReselectWorksAndATapOnTheSelectedBrickKeepsIt) {
    StoreGame({{{0, 0}, 2}, {{2, 2}, 4}}, {1, 2, 4});
    GameController& g = Start();
    ClickCell(0, 0);
    ClickCell(0, 0);  // the selected brick again: still selected
    EXPECT_EQ(g.currentBrick.get(), g.field.At(0, 0).get());
    ClickCell(2, 2);  // another brick takes the selection
    EXPECT_EQ(g.currentBrick.get(), g.field.At(2, 2).get());
    ClickCell(2, 3);
    t.RunFor(0.25f);  // the travel is over; the preview bricks are landing
    ASSERT_TRUE(g.isAnimating);
    EXPECT_FALSE(g.currentBrick);
    t.RunUntilIdle();
    EXPECT_EQ(NumberAt(2, 3), 4);
    EXPECT_FALSE(g.isAnimating);
}

TEST_F(ClassicBoardTest, FullBoardEndsTheGameAndAStoredGameOverStartsFresh) {
    // A board with two empty cells and no equal neighbours: moving into one leaves one, which the first
    // preview brick fills.
    std::map<std::pair<int, int>, int> bricks;
    const int cycle[] = {2, 4, 8, 16, 32, 64, 128};
    for (int x = 0; x < 9; ++x)
        for (int y = 0; y < 9; ++y) bricks[{x, y}] = cycle[(x * 3 + y) % 7];
    bricks.erase({8, 8});
    bricks.erase({8, 7});
    bricks[{8, 6}] = 1024;
    StoreGame(bricks, {512, 512, 512}, 100);
    GameController& g = Start();
    int gameOvers = 0;
    g.GameOver.Subscribe([&] { ++gameOvers; });
    ClickCell(8, 6);
    ClickCell(8, 7);
    ASSERT_TRUE(t.RunUntilIdle());
    EXPECT_EQ(NumberAt(8, 6), 512);  // the only empty cell was the one the brick left
    EXPECT_EQ(gameOvers, 1);
    EXPECT_TRUE(g.isAnimating);
    auto stored = StoredState();
    ASSERT_NE(stored, nullptr);
    EXPECT_TRUE(stored->isGameOver);
    EXPECT_EQ(stored->topScore, 100);

    t.Restart();
    GameController& fresh = Start();
    EXPECT_FALSE(fresh.gameState->IsGameOver());
    EXPECT_EQ(fresh.gameState->Score(), 0);
    EXPECT_EQ(fresh.gameState->TopScore(), 100);
    int bricksOnBoard = 0;
    for (int v : LiveField()) bricksOnBoard += v != 0;
    EXPECT_EQ(bricksOnBoard, 5);
}

TEST_F(ClassicBoardTest, EveryMoveIsSavedAndResumedAfterARestart) {
    GameController& g = Start();
    // Find a brick and an empty cell it can reach.
    Coords from{-1, -1};
    for (int x = 0; x < 9 && from.x < 0; ++x)
        for (int y = 0; y < 9; ++y)
            if (g.field.At(x, y)) {
                from = {x, y};
                break;
            }
    ClickCell(from.x, from.y);
    Coords to{-1, -1};
    for (int x = 8; x >= 0 && to.x < 0; --x)
        for (int y = 8; y >= 0; --y)
            if (!g.field.At(x, y)) {
                to = {x, y};
                break;
            }
    ClickCell(to.x, to.y);
    ASSERT_TRUE(t.RunUntilIdle());
    auto boardBefore = LiveField();
    auto previewBefore = Preview();
    int scoreBefore = g.gameState->Score();
    ASSERT_EQ(StoredState()->field, boardBefore);

    t.Restart();
    GameController& resumed = Start();
    EXPECT_EQ(LiveField(), boardBefore);
    EXPECT_EQ(Preview(), previewBefore);
    EXPECT_EQ(resumed.gameState->Score(), scoreBefore);
    EXPECT_EQ(resumed.gameState->fieldSaves.size(), 1u);
}

TEST_F(ClassicBoardTest, StoredBoardOfTheWrongSizeStartsAFreshGame) {
    t.store().SetString(gameId, R"({"score":50,"topScore":70,"field":[2,4,8],"nextBricks":[1]})");
    GameController& g = Start();
    EXPECT_EQ(g.gameState->Score(), 0);
    EXPECT_EQ(g.gameState->TopScore(), 70);
    int bricks = 0;
    for (int v : LiveField()) bricks += v != 0;
    EXPECT_EQ(bricks, 5);
}

TEST(HexagonalNeighbours, OffsetColumns) {
    testing::TestWorld t([](World& w) { RegisterContent(w); });
    t.world().LoadScreen("BoardTestHexagonal");
    t.RunFrames(1);
    auto* g = t.Find("Hexagonal")->Get<GameControllerHexagonal>();
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->destroyVfx, "DestroyVFX_Hex");
    auto n23 = g->GetAdjacentCoords({2, 3});
    EXPECT_EQ(n23, (std::vector<Coords>{{2, 4}, {2, 2}, {1, 3}, {3, 3}, {1, 2}, {3, 2}}));
    auto n13 = g->GetAdjacentCoords({1, 3});
    EXPECT_EQ(n13, (std::vector<Coords>{{1, 4}, {1, 2}, {0, 3}, {2, 3}, {0, 4}, {2, 4}}));
    EXPECT_EQ(g->GetAdjacentCoords({0, 0}), (std::vector<Coords>{{0, 1}, {1, 0}}));
    // Odd columns sit half a cell higher.
    Vec2 even = g->GetBrickPosition({0, 0});
    Vec2 odd = g->GetBrickPosition({1, 0});
    Vec2 cell = g->CellViewSize();
    EXPECT_NEAR(odd.y - even.y, cell.y / 2, 1e-3);
    EXPECT_NEAR(cell.y * 7.5f, g->fieldTransform->size().y, 1e-2);
}

}  // namespace
}  // namespace septet
