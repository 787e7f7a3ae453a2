// The merged game with the keyboard alone: 1 picks the piece, R turns it as a tap does, the arrows move
// it with its shadow, Enter drops it through the same drop as a drag.
#include "framework/kit/piece_keys.h"
#include "tests/games/boosters/booster_hub_driver.h"
#include "tests/games/figures/piece_keys_test_support.h"
#include "tests/games/merged/merged_test_support.h"

namespace septet {
namespace {

using testing::MergedBoardTest;
using testing::PieceKeyPlayer;

class MergedKeysTest : public MergedBoardTest {
protected:
    PieceKeyPlayer Player() { return PieceKeyPlayer(t, Board().view()); }
};

TEST_F(MergedKeysTest, APairPickedTurnedMovedAndDroppedWithKeys) {
    StoreGame({{{3, 2}, 4}}, {1, 2});
    GameController_Merged& g = Start();
    PieceKeyPlayer keys = Player();

    // Lying flat on the cursor's cell, mid-board, it would cover the 4: no shadow, faded.
    EXPECT_TRUE(keys.Press(DigitKey(1)));
    keys.Settle();
    EXPECT_EQ(keys.Keys().Anchor(), (Coords{2, 2}));
    EXPECT_TRUE(g.ShadowCells().empty());
    EXPECT_FLOAT_EQ(Piece().view().alpha, PieceKeys::kUnfitAlpha);

    // Turned upright (first brick on top) it fits beside it, and the shadow shows the two cells.
    EXPECT_TRUE(keys.Press(Key::R));
    keys.Settle();
    EXPECT_EQ(Piece().TargetRotation(), -90.0f);
    EXPECT_EQ(g.ShadowCells(), (std::vector<Coords>{{2, 3}, {2, 2}}));
    EXPECT_FLOAT_EQ(Piece().view().alpha, 1.0f);

    // The arrows stop at the edges; the shadow follows.
    keys.MoveTo({0, 0});
    EXPECT_FALSE(keys.Press(Key::Left));
    EXPECT_FALSE(keys.Press(Key::Down));
    keys.Settle();
    EXPECT_EQ(g.ShadowCells(), (std::vector<Coords>{{0, 1}, {0, 0}}));
    keys.MoveTo({0, 3});
    EXPECT_FALSE(keys.Press(Key::Up));

    // Dropped where the drag drops it after a tap: the first brick above the second.
    keys.MoveTo({0, 0});
    EXPECT_TRUE(keys.Press(Key::Enter));
    ASSERT_TRUE(t.RunUntilIdle());
    EXPECT_EQ(keys.Keys().Held(), nullptr);
    EXPECT_EQ(NumberAt(0, 1), 1);
    EXPECT_EQ(NumberAt(0, 0), 2);
    EXPECT_EQ(StoredState()->field, LiveField());
    EXPECT_EQ(g.gameState->fieldSaves.size(), 1u);
    // The next piece is offered home, unpicked and unturned.
    EXPECT_FALSE(Piece().IsEmpty());
    EXPECT_FALSE(Piece().IsHeld());
    EXPECT_EQ(Piece().view().localRotation, 0.0f);
}

TEST_F(MergedKeysTest, RTurnsThePieceAtHomeAsATapAndEscapeKeepsTheTurn) {
    StoreGame({}, {1, 2});
    Start();
    PieceKeyPlayer keys = Player();
    const int clicks = Played(SoundId::Click);
    EXPECT_TRUE(keys.Press(Key::R));
    keys.Settle();
    EXPECT_EQ(Piece().TargetRotation(), -90.0f);
    EXPECT_EQ(Played(SoundId::Click), clicks + 1);
    EXPECT_EQ(keys.Keys().Held(), nullptr);

    EXPECT_TRUE(keys.Press(DigitKey(1)));
    EXPECT_TRUE(keys.Press(Key::Escape));
    keys.Settle();
    EXPECT_FALSE(Piece().IsHeld());
    EXPECT_EQ(Piece().view().anchoredPosition, Piece().HomePosition());
    EXPECT_EQ(Piece().TargetRotation(), -90.0f);
}

TEST_F(MergedKeysTest, AGamePlayedToItsEndWithKeysAlone) {
    // Full but for two corners, with no equal neighbours anywhere: nothing merges.
    Cells cells;
    for (int x = 0; x < 5; ++x)
        for (int y = 0; y < 5; ++y) cells[{x, y}] = 1 + (x + 2 * y) % 5;
    cells.erase({4, 4});
    cells.erase({0, 0});
    StoreGame(cells, {6}, 30);
    GameController_Merged& g = Start();
    int overs = 0;
    g.GameOver.Subscribe([&] { ++overs; });
    PieceKeyPlayer keys = Player();
    keys.Play(1, {0, 0});
    ASSERT_TRUE(t.RunUntilIdle());
    EXPECT_EQ(NumberAt(0, 0), 6);
    EXPECT_EQ(overs, 0);
    keys.Play(1, {4, 4});
    ASSERT_TRUE(t.RunUntilIdle());
    EXPECT_NE(NumberAt(4, 4), 0);
    EXPECT_EQ(overs, 1);
    EXPECT_TRUE(StoredState()->isGameOver);
}

using MergedBoostersKeysTest = testing::BoosterBarFixture<MergedBoardTest>;

TEST_F(MergedBoostersKeysTest, WhileABoosterWaitsTheArrowsAndEnterPickItsCellAndTheDigitThePiece) {
    StoreGame({{{0, 4}, 4}, {{3, 1}, 2}}, {5});
    GameController_Merged& g = StartWithBar({testing::BarEntry("ClearBrick", 0), testing::BarEntry("RemoveFigure", 0)});
    Hold("ClearBrick", 1);
    Hold("RemoveFigure", 1);
    PieceKeyPlayer keys(t, g.view());

    ASSERT_NO_FATAL_FAILURE(keys.UseOnCell(hub->ButtonOf("ClearBrick").view(), g, {0, 4}));
    EXPECT_EQ(NumberAt(0, 4), 0);
    EXPECT_EQ(NumberAt(3, 1), 2);
    EXPECT_EQ(StoredState()->field, LiveField());
    EXPECT_EQ(UserProgress::Current().GetItemsPurchasedCount("MergedClearBrick"), 0);

    // The piece thrown away: the next one is drawn (one brick, a 6).
    t.random().PushInt(1);
    t.random().PushInt(6);
    ASSERT_NO_FATAL_FAILURE(keys.UseOnPiece(hub->ButtonOf("RemoveFigure").view(), g, 1));
    EXPECT_EQ(g.PieceNumbers(), (std::vector<int>{6}));
    EXPECT_EQ(StoredState()->nextBricks, (std::vector<int>{6}));
    EXPECT_EQ(UserProgress::Current().GetItemsPurchasedCount("MergedRemoveFigure"), 0);

    EXPECT_TRUE(keys.Press(DigitKey(1)));
    EXPECT_EQ(keys.Keys().HeldSlot(), 0);
}

}  // namespace
}  // namespace septet
