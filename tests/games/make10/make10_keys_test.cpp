// Make 10 with the keyboard alone: a key drop merges, scores and saves as a drag's drop does, and a
// game is played to its end.
#include "tests/games/boosters/booster_hub_driver.h"
#include "tests/games/figures/piece_keys_test_support.h"
#include "tests/games/make10/make10_test_support.h"

namespace septet {
namespace {

using testing::BoardMake10Test;
using testing::PieceKeyPlayer;

TEST_F(BoardMake10Test, AKeyDropMergesScoresAndSavesExactlyAsADrag) {
    // 3, (empty), 3, then a 4 dropped at x = 3 makes ten.
    StoreGame({{{0, 0}, 3}, {{2, 0}, 3}}, {{0, 0, {4}}, {0, 0, {1}}, {0, 0, {2}}});
    const std::string stored = t.store().GetString(gameId);
    const int coins = UserProgress::Current().Coins();
    Start();
    DragFigure(0, {3, 0});
    ASSERT_TRUE(t.RunUntilIdle(5));
    const std::string dragged = t.store().GetString(gameId);

    t.store().SetString(gameId, stored);
    UserProgress::Current().SetCoins(coins);
    t.Restart();
    Start();
    PieceKeyPlayer keys(t, Board().view());
    keys.Play(1, {3, 0});
    EXPECT_EQ(Row(0).Value(), 10);
    EXPECT_EQ(Board().gameState->Score(), 2);
    EXPECT_EQ(UserProgress::Current().Coins(), coins + 1);
    ASSERT_TRUE(t.RunUntilIdle(5));
    EXPECT_EQ(BrickCount(), 0);
    EXPECT_EQ(keys.Keys().Held(), nullptr);
    EXPECT_EQ(t.store().GetString(gameId), dragged);
}

TEST_F(BoardMake10Test, AGamePlayedToItsEndWithKeysAlone) {
    // A chequered board of 1s: no line reaches ten, single bricks fit, the square fits nowhere.
    std::map<std::pair<int, int>, int> bricks;
    for (int x = 0; x < 6; ++x)
        for (int y = 0; y < 6; ++y)
            if ((x + y) % 2 == 0) bricks[{x, y}] = 1;
    StoreGame(bricks, {{0, 0, {1}}, {0, 0, {2}}, {4, 0, {1, 1, 1, 1}}});
    GameController_Make10& g = Start();
    int overs = 0;
    g.GameOver.Subscribe([&] { ++overs; });
    PieceKeyPlayer keys(t, g.view());

    EXPECT_TRUE(keys.Press(DigitKey(3)));  // fits nowhere: refused
    EXPECT_EQ(keys.Keys().Held(), nullptr);
    keys.Play(2, {1, 0});
    keys.Play(1, {4, 5});
    ASSERT_TRUE(t.RunUntilIdle(5));
    EXPECT_EQ(g.field.At(1, 0)->Number(), 2);
    EXPECT_EQ(g.field.At(4, 5)->Number(), 1);
    EXPECT_EQ(g.gameState->Score(), 2);
    EXPECT_EQ(overs, 1);
    EXPECT_TRUE(StoredState()->isGameOver);
}

using BoostersMake10KeysTest = testing::BoosterBarFixture<BoardMake10Test>;

TEST_F(BoostersMake10KeysTest, WhileABoosterWaitsTheArrowsAndEnterPickItsCellAndADigitItsFigure) {
    // No line near ten, so clearing a brick merges nothing.
    StoreGame({{{0, 4}, 3}, {{5, 5}, 1}}, {{0, 0, {2}}, {0, 0, {4}}, {0, 0, {5}}});
    GameController_Make10& g = StartWithBar({testing::BarEntry("ClearBrick", 0), testing::BarEntry("RemoveFigure", 0)});
    Hold("ClearBrick", 1);
    Hold("RemoveFigure", 1);
    PieceKeyPlayer keys(t, g.view());

    ASSERT_NO_FATAL_FAILURE(keys.UseOnCell(hub->ButtonOf("ClearBrick").view(), g, {0, 4}));
    EXPECT_EQ(g.field.At(0, 4).get(), nullptr);
    EXPECT_EQ(g.field.At(5, 5)->Number(), 1);
    EXPECT_EQ(Row(4).Value(), 0);
    EXPECT_EQ(StoredState()->field, Live());
    EXPECT_EQ(UserProgress::Current().GetItemsPurchasedCount("Make10ClearBrick"), 0);

    ASSERT_NO_FATAL_FAILURE(keys.UseOnPiece(hub->ButtonOf("RemoveFigure").view(), g, 2));
    EXPECT_FALSE(Figure(0).IsEmpty());
    EXPECT_TRUE(Figure(1).IsEmpty());
    EXPECT_EQ(StoredState()->figures, (std::vector<int>{0, -1, 0}));
    EXPECT_EQ(UserProgress::Current().GetItemsPurchasedCount("Make10RemoveFigure"), 0);

    EXPECT_TRUE(keys.Press(DigitKey(1)));
    EXPECT_EQ(keys.Keys().HeldSlot(), 0);
}

}  // namespace
}  // namespace septet
