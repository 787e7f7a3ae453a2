// The rings game with the keyboard alone: the set picked with 1 lights the cells that can take it and
// moves over the cells with the arrows; Enter drops it into the cell under it, Escape puts it back.
#include "tests/games/boosters/booster_hub_driver.h"
#include "tests/games/figures/piece_keys_test_support.h"
#include "tests/games/rings/rings_test_support.h"

namespace septet {
namespace {

using testing::AlmostFull;
using testing::PieceKeyPlayer;
using testing::RingsBoardTest;

class RingsKeysTest : public RingsBoardTest {
protected:
    PieceKeyPlayer Player() { return PieceKeyPlayer(t, Board().view()); }
    Coords CellUnderSet() { return Board().GetCoords(SetView()); }
    int Lit() {
        int n = 0;
        for (int x = 0; x < 3; ++x)
            for (int y = 0; y < 3; ++y) n += Board().rings.At(x, y)->outline->activeSelf();
        return n;
    }
};

TEST_F(RingsKeysTest, ThePickedSetLightsItsCellsFollowsTheArrowsAndDropsWhereItFits) {
    StoreGame(Layout({{1, 1, {0, -1, -1}}}), {2, 1, -1}, 5);
    GameController_Rings& g = Start();
    PieceKeyPlayer keys = Player();
    const Vec2 home = SetView().anchoredPosition;

    // Picked, it stands over the centre, whose big slot is taken: faded, and Enter changes nothing.
    EXPECT_TRUE(keys.Press(DigitKey(1)));
    keys.Settle();
    EXPECT_EQ(CellUnderSet(), (Coords{1, 1}));
    EXPECT_FLOAT_EQ(SetView().alpha, PieceKeys::kUnfitAlpha);
    EXPECT_EQ(Lit(), 8);
    EXPECT_FALSE(g.rings.At(1, 1)->outline->activeSelf());
    EXPECT_TRUE(keys.Press(Key::Enter));
    keys.Settle();
    EXPECT_NE(keys.Keys().Held(), nullptr);
    EXPECT_EQ(SlotsAt(1, 1), (RingSlots{0, -1, -1}));
    EXPECT_TRUE(g.gameState->fieldSaves.empty());

    EXPECT_TRUE(keys.Press(Key::Right));
    keys.Settle();
    EXPECT_EQ(CellUnderSet(), (Coords{2, 1}));
    EXPECT_FLOAT_EQ(SetView().alpha, 1.0f);
    EXPECT_FALSE(keys.Press(Key::Right));
    EXPECT_FALSE(keys.Press(DigitKey(2)));  // one set, one digit
    EXPECT_FALSE(keys.Press(Key::R));       // sets do not turn

    // Escape: home, nothing lit.
    EXPECT_TRUE(keys.Press(Key::Escape));
    keys.Settle();
    EXPECT_EQ(SetView().anchoredPosition, home);
    EXPECT_EQ(Lit(), 0);

    // The anchor is kept: picked again it comes back over (2, 1); dropped at (0, 0).
    keys.Press(DigitKey(1));
    EXPECT_EQ(keys.Keys().Anchor(), (Coords{2, 1}));
    keys.MoveTo({0, 0});
    EXPECT_TRUE(keys.Press(Key::Space));
    t.RunUntilIdle();
    EXPECT_EQ(keys.Keys().Held(), nullptr);
    EXPECT_EQ(SlotsAt(0, 0), (RingSlots{2, 1, -1}));
    EXPECT_EQ(Lit(), 0);
    EXPECT_EQ(g.gameState->fieldSaves.size(), 1u);
    EXPECT_EQ(CellsOf(*StoredState()), LiveCells());
    ASSERT_TRUE(g.nextRing);
}

TEST_F(RingsKeysTest, AGamePlayedToItsEndWithKeysAlone) {
    StoreGame(Layout({}), {0, -1, -1}, 0, 3);
    GameController_Rings& g = Start();
    PieceKeyPlayer keys = Player();
    keys.Play(1, {0, 0});
    t.RunUntilIdle();
    EXPECT_EQ(SlotsAt(0, 0)[0], 0);
    EXPECT_FALSE(g.gameState->IsGameOver());

    // Then a board with one slot left, filled by keys.
    StoreGame(AlmostFull(), {-1, -1, 1}, 30, 8);
    t.Restart();
    GameController_Rings& full = Start();
    int gameOvers = 0;
    full.GameOver.Subscribe([&] { ++gameOvers; });
    PieceKeyPlayer again = Player();
    again.Play(1, {2, 2});
    ASSERT_TRUE(t.RunUntilIdle());
    EXPECT_EQ(gameOvers, 1);
    EXPECT_TRUE(StoredState()->isGameOver);
}

using RingsBoostersKeysTest = testing::BoosterBarFixture<RingsBoardTest>;

TEST_F(RingsBoostersKeysTest, WhileABoosterWaitsTheArrowsAndEnterPickItsCellAndTheDigitTheSet) {
    StoreGame(Layout({{0, 0, {2, -1, -1}}, {1, 1, {0, 1, -1}}}), {-1, 1, -1}, 9);
    GameController_Rings& g = StartWithBar({testing::BarEntry("ClearBrick", 0), testing::BarEntry("RemoveFigure", 0)});
    Hold("ClearBrick", 1);
    Hold("RemoveFigure", 1);
    PieceKeyPlayer keys(t, g.view());

    ASSERT_NO_FATAL_FAILURE(keys.UseOnCell(hub->ButtonOf("ClearBrick").view(), g, {0, 0}));
    EXPECT_EQ(SlotsAt(0, 0), kNone);
    EXPECT_EQ(SlotsAt(1, 1), (RingSlots{0, 1, -1}));
    EXPECT_EQ(CellsOf(*StoredState()), LiveCells());
    EXPECT_EQ(UserProgress::Current().GetItemsPurchasedCount("RingsClearBrick"), 0);

    NextRingController* old = g.nextRing.get();
    ASSERT_NO_FATAL_FAILURE(keys.UseOnPiece(hub->ButtonOf("RemoveFigure").view(), g, 1));
    ASSERT_TRUE(g.nextRing);
    EXPECT_NE(g.nextRing.get(), old);
    EXPECT_EQ(StoredState()->nextRing, OfferedVector());
    EXPECT_EQ(UserProgress::Current().GetItemsPurchasedCount("RingsRemoveFigure"), 0);

    EXPECT_TRUE(keys.Press(DigitKey(1)));
    EXPECT_EQ(keys.Keys().HeldSlot(), 0);
}

}  // namespace
}  // namespace septet
