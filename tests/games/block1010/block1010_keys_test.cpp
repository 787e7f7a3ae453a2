// The 1010 game with the keyboard alone: picking figures with the digits, moving them over the board
// with the arrows, dropping and putting back, and a game played to its end.
#include "tests/games/block1010/block1010_test_support.h"
#include "tests/games/boosters/booster_hub_driver.h"
#include "tests/games/figures/piece_keys_test_support.h"

namespace septet {
namespace {

using testing::Board1010Test;
using testing::PieceKeyPlayer;

class Keys1010Test : public Board1010Test {
protected:
    PieceKeyPlayer Player() { return PieceKeyPlayer(t, Board().view()); }
    int PreviewCellsShown() {
        int n = 0;
        View& layer = *Board().tray.previewLayer;
        for (size_t i = 0; i < layer.childCount(); ++i) n += layer.child(i)->activeSelf();
        return n;
    }
    bool AtHome(FigureController& f) {
        return f.view().anchoredPosition == f.HomePosition() && f.view().localScale == f.HomeScale();
    }
};

TEST_F(Keys1010Test, DigitsPickArrowsMoveInsideTheBoardAndEscapePutsBack) {
    // A three-brick line, a single brick and a used-up slot; a brick stands mid-board.
    StoreGame({{{5, 5}, 1}}, {{2, 0, 4}, {0, 0, 1}, {-1, 0, 0}});
    Start();
    PieceKeyPlayer keys = Player();
    PieceKeys& k = keys.Keys();

    // With the focus the cursor ring shows mid-board; the line is picked centred on it, over the
    // brick: it is shown as not fitting there.
    EXPECT_TRUE(keys.Press(DigitKey(1)));
    keys.Settle();
    BoardCursor& cursor = *k.cursor;
    ASSERT_NE(cursor.ring(), nullptr);
    EXPECT_TRUE(cursor.ring()->activeSelf());
    EXPECT_EQ(k.HeldSlot(), 0);
    EXPECT_EQ(k.Anchor(), (Coords{4, 5}));
    EXPECT_EQ(FigureOrigin(Figure(0)), (Coords{4, 5}));
    EXPECT_FLOAT_EQ(Figure(0).view().alpha, PieceKeys::kUnfitAlpha);
    EXPECT_EQ(PreviewCellsShown(), 0);

    // Enter there changes nothing: the figure stays lifted.
    const std::string before = t.store().GetString(gameId);
    EXPECT_TRUE(keys.Press(Key::Enter));
    keys.Settle();
    EXPECT_EQ(k.HeldSlot(), 0);
    EXPECT_EQ(BrickCount(), 1);
    EXPECT_EQ(t.store().GetString(gameId), before);

    // One up it fits: the preview shows its three cells under the lifted figure.
    EXPECT_TRUE(keys.Press(Key::Up));
    keys.Settle();
    EXPECT_EQ(FigureOrigin(Figure(0)), (Coords{4, 6}));
    EXPECT_FLOAT_EQ(Figure(0).view().alpha, 1.0f);
    EXPECT_EQ(PreviewCellsShown(), 3);
    // The ring frames the three cells.
    const Vec2 cell = Board().GetBrickSize();
    EXPECT_NEAR(cursor.ring()->sizeDelta.x, 3 * cell.x, 1.0f);
    EXPECT_NEAR(cursor.ring()->sizeDelta.y, cell.y, 1.0f);

    // The arrows stop where the line would leave the board.
    keys.MoveTo({7, 5});
    EXPECT_FALSE(keys.Press(Key::Right));
    keys.MoveTo({7, 0});
    EXPECT_FALSE(keys.Press(Key::Down));
    keys.MoveTo({7, 9});
    EXPECT_FALSE(keys.Press(Key::Up));
    EXPECT_EQ(k.Anchor(), (Coords{7, 9}));

    // A used-up slot is refused and the line stays picked; a digit past the tray is not the board's.
    EXPECT_TRUE(keys.Press(DigitKey(3)));
    EXPECT_EQ(k.HeldSlot(), 0);
    EXPECT_FALSE(keys.Press(DigitKey(4)));

    // Another digit puts the line back and picks that figure, at the same anchor.
    EXPECT_TRUE(keys.Press(DigitKey(2)));
    keys.Settle();
    EXPECT_EQ(k.HeldSlot(), 1);
    EXPECT_TRUE(AtHome(Figure(0)));
    EXPECT_EQ(FigureOrigin(Figure(1)), (Coords{7, 9}));

    // Escape glides it home and leaves the cursor where it was; a second Escape is the hub's.
    EXPECT_TRUE(keys.Press(Key::Escape));
    keys.Settle();
    EXPECT_EQ(k.Held(), nullptr);
    EXPECT_EQ(cursor.cell(), (Coords{7, 9}));
    EXPECT_TRUE(cursor.ring()->activeSelf());
    EXPECT_TRUE(AtHome(Figure(1)));
    EXPECT_EQ(PreviewCellsShown(), 0);
    EXPECT_FALSE(keys.Press(Key::Escape));

    // Losing the focus puts a picked figure back too; 1010 does not turn figures.
    EXPECT_TRUE(keys.Press(DigitKey(1)));
    EXPECT_FALSE(keys.Press(Key::R));
    k.FocusChanged(false);
    keys.Settle();
    EXPECT_EQ(k.Held(), nullptr);
    EXPECT_FALSE(cursor.ring()->activeSelf());
    EXPECT_TRUE(AtHome(Figure(0)));
    EXPECT_EQ(t.store().GetString(gameId), before);
}

TEST_F(Keys1010Test, AKeyDropScoresSavesAndKeepsUndoExactlyAsADrag) {
    std::map<std::pair<int, int>, int> bricks;
    for (int x = 0; x < 7; ++x) bricks[{x, 0}] = 2;
    StoreGame(bricks, {{2, 0, 4}, {0, 0, 1}, {1, 0, 3}});
    const std::string stored = t.store().GetString(gameId);

    Start();
    DragFigure(0, {7, 0});
    t.RunUntilIdle();
    const std::string dragged = t.store().GetString(gameId);

    t.store().SetString(gameId, stored);
    t.Restart();
    Start();
    Player().Play(1, {7, 0});
    t.RunUntilIdle();
    EXPECT_EQ(Player().Keys().Held(), nullptr);
    EXPECT_EQ(Board().gameState->Score(), 13);
    EXPECT_EQ(BrickCount(), 0);
    EXPECT_TRUE(Figure(0).IsEmpty());
    EXPECT_FALSE(StoredState()->fieldSaves.empty());
    EXPECT_EQ(t.store().GetString(gameId), dragged);

    // After the drop nothing is picked until a digit says which.
    Player().Press(Key::Up);
    EXPECT_EQ(Player().Keys().Held(), nullptr);
}

TEST_F(Keys1010Test, AGamePlayedToItsEndWithKeysAlone) {
    // Every row and column keeps two lone empty cells, so single bricks fit and complete nothing while
    // the four-brick line fits nowhere.
    std::map<std::pair<int, int>, int> bricks;
    for (int x = 0; x < 10; ++x)
        for (int y = 0; y < 10; ++y)
            if ((x + 2 * y) % 5 != 0) bricks[{x, y}] = (x + y) % 6;
    StoreGame(bricks, {{0, 0, 1}, {0, 0, 2}, {3, 0, 3}});
    GameController1010& g = Start();
    PieceKeyPlayer keys = Player();
    const int start = BrickCount();

    // The line that fits nowhere is refused, as it is drawn faded.
    EXPECT_TRUE(keys.Press(DigitKey(3)));
    EXPECT_EQ(keys.Keys().Held(), nullptr);

    keys.Play(1, {0, 0});
    EXPECT_EQ(keys.Keys().Held(), nullptr);
    EXPECT_EQ(BrickCount(), start + 1);
    EXPECT_FALSE(g.gameState->IsGameOver());

    // Enter with nothing picked picks the first figure that fits.
    EXPECT_TRUE(keys.Press(Key::Enter));
    EXPECT_EQ(keys.Keys().HeldSlot(), 1);
    keys.MoveTo({7, 9});
    EXPECT_TRUE(keys.Press(Key::Space));
    t.RunUntilIdle();
    EXPECT_EQ(BrickCount(), start + 2);
    EXPECT_EQ(g.gameState->Score(), 2);
    EXPECT_TRUE(g.gameState->IsGameOver());
    EXPECT_TRUE(StoredState()->isGameOver);
}

TEST_F(Keys1010Test, WhileABoosterWaitsTheArrowsAndEnterPickItsCellAndADigitItsFigure) {
    std::map<std::pair<int, int>, int> bricks;
    for (int x = 0; x < 9; ++x) bricks[{x, 2}] = 1;
    bricks[{0, 7}] = 3;
    StoreGame(bricks, {{1, 0, 3}, {0, 0, 2}, {2, 0, 1}});
    t.world().LoadScreen(screen);
    testing::HubDriver hub(t, {testing::BarEntry("ClearHorizontalLine", 1), testing::BarEntry("RemoveFigure", 1)}, true);
    hub.Attach(Board());
    t.RunFrames(1);
    Hold("ClearHorizontalLine", 1);
    Hold("RemoveFigure", 1);
    GameController1010& g = Board();
    PieceKeyPlayer keys = Player();

    // A figure picked when the booster is chosen goes home; the cursor picks the row.
    ASSERT_NO_FATAL_FAILURE(keys.UseOnCell(hub.ButtonOf("ClearHorizontalLine").view(), g, {3, 2}));
    EXPECT_EQ(BrickCount(), 1);
    EXPECT_EQ(StoredState()->field, Live());

    // The remove-figure booster takes the figure whose digit is pressed.
    ASSERT_NO_FATAL_FAILURE(keys.UseOnPiece(hub.ButtonOf("RemoveFigure").view(), g, 2));
    EXPECT_FALSE(Figure(0).IsEmpty());
    EXPECT_TRUE(Figure(1).IsEmpty());
    EXPECT_EQ(StoredState()->figures, (std::vector<int>{1, -1, 2}));

    // Afterwards the keys pick figures again.
    EXPECT_TRUE(keys.Press(DigitKey(1)));
    EXPECT_EQ(keys.Keys().HeldSlot(), 0);
}

}  // namespace
}  // namespace septet
