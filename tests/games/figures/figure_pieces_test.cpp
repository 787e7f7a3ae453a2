// The figure pieces and the figure operations both games share, on the 1010 board.
#include <set>

#include "games/figures/figure_rules.h"
#include "platform/random.h"
#include "tests/games/block1010/block1010_test_support.h"

namespace septet {
namespace {

using testing::Board1010Test;
using testing::StoredFigure;

// Each test stores a board and a three-slot tray, starts the game from that store, then plays with
// the pointer or calls the controller and checks both views and state. StoreGame has to come
// before Start, and figures can be fetched and watched only after it. A stored figure begins with
// its shape index and rotation, and a shape of -1 leaves the slot empty. The two counters are
// shared by all the figures a test passes to Watch.
class FigurePiecesTest : public Board1010Test {
protected:
    int ups = 0, clicks = 0;
    void Watch(FigureController& f) {
        subs.push_back(f.PointerUp.Listen([this](DraggablePiece*) { ++ups; }));
        subs.push_back(f.PointerClick.Listen([this](DraggablePiece*) { ++clicks; }));
    }
    std::vector<Subscription> subs;
};

TEST_F(FigurePiecesTest, PressAndReleaseWithoutMovingReturnsHomeAtHomeScale) {
    StoreGame({}, {{5, 0, 1}, {0, 0, 2}, {2, 90, 3}});
    GameController1010& g = Start();
    FigureController& f = Figure(0);
    Watch(f);
    // Home position and scale are read before the press, because the lift changes both.
    const Vec2 home = f.view().anchoredPosition;
    const Vec3 scale = f.view().localScale;
    // The tray shows the figure smaller than the board does. Without that difference the later
    // scale checks would prove nothing.
    ASSERT_LT(scale.x, 1.0f);
    const Vec2 finger = t.CentreOf(f.view());
    t.world().PointerDown(finger);
    // Twelve frames let the lift finish, since the scale is then compared exactly.
    t.RunFrames(12);
    // Lifted: board scale, floating above the finger.
    EXPECT_EQ(f.view().localScale, Vec3::One());
    EXPECT_TRUE(f.IsHeld());
    t.world().PointerUp(finger);
    t.RunFrames(1);
    EXPECT_EQ(ups, 1);
    EXPECT_EQ(f.LiveBricks().size(), 4u);  // no fit: it stays a figure
    t.RunFrames(12);
    EXPECT_EQ(f.view().anchoredPosition, home);
    EXPECT_EQ(f.view().localScale, scale);
    EXPECT_TRUE(g.gameState->fieldSaves.empty());  // nothing to undo
}

TEST_F(FigurePiecesTest, APressAndReleaseInPlaceDropsNothingEvenOverTheBoard) {
    StoreGame({}, {{0, 0, 1}, {0, 0, 2}, {0, 0, 3}});
    GameController1010& g = Start();
    FigureController& f = Figure(0);
    Watch(f);
    // The top of the figure's rectangle: lifted from there, its brick floats over the bottom row.
    const Rect r = f.view().rect();
    // A point two units below the rectangle's top edge, turned from the figure's own space into
    // the canvas point the pointer uses.
    const Vec2 top = f.view().LocalToWorld().Apply({r.center().x, r.max().y - 2});
    t.world().PointerDown(top);
    t.RunFrames(12);
    ASSERT_TRUE(f.IsHeld());
    std::vector<Coords> cells;
    // This guards the test itself: if the brick hung off the board, the release would drop nothing
    // for the wrong reason.
    ASSERT_TRUE(g.TryGetCoords(f.bricks, cells));  // it hangs over the board where it would fit
    t.world().PointerUp(top);
    t.RunFrames(1);
    // One release raises both events, so a listener to either sees a press that never moved.
    EXPECT_EQ(ups, 1);
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(f.IsEmpty());
    EXPECT_EQ(BrickCount(), 0);
    EXPECT_EQ(g.gameState->Score(), 0);
}

TEST_F(FigurePiecesTest, ABlockedFigureStaysButAClickIsRaised) {
    StoreGame({}, {{0, 0, 1}, {1, 0, 2}, {2, 0, 3}});
    GameController1010& g = Start();
    FigureController& f = Figure(1);
    Watch(f);
    const Vec2 home = f.view().anchoredPosition;
    g.HighlightFigures(true);
    EXPECT_TRUE(f.IsBlocked());
    // The board is empty, so only the block keeps the figure from landing at (4, 4).
    DragFigure(1, {4, 4});
    EXPECT_EQ(f.view().anchoredPosition, home);
    EXPECT_EQ(ups, 0);
    EXPECT_FALSE(f.IsEmpty());
    t.Click(f.view());
    // The total is still one after the drag and the click, so the blocked drag raised no click of
    // its own.
    EXPECT_EQ(clicks, 1);
    g.HighlightFigures(false);
    EXPECT_FALSE(f.IsBlocked());
}

TEST_F(FigurePiecesTest, RotateTurnsTheFigureAndKeepsItsBricksUpright) {
    StoreGame({}, {{6, 0, 1}, {0, 0, 2}, {0, 0, 3}});
    Start();
    FigureController& f = Figure(0);
    f.Rotate(90);
    EXPECT_EQ(f.view().localRotation, 90);
    // A brick turns with its figure, so its own -90 cancels the figure's 90 and its number stays
    // level.
    for (NumberedBrick* b : f.LiveBricks()) EXPECT_EQ(b->view().localRotation, -90);
}

TEST_F(FigurePiecesTest, ShapeFourIsBuiltBottomLeftBottomRightTopLeft) {
    StoreGame({}, {{4, 0, 1}, {0, 0, 2}, {0, 0, 3}});
    Start();
    std::vector<NumberedBrick*> bricks = Figure(0).LiveBricks();
    ASSERT_EQ(bricks.size(), 3u);
    Vec2 a = bricks[0]->view().anchoredPosition, b = bricks[1]->view().anchoredPosition,
         c = bricks[2]->view().anchoredPosition;
    EXPECT_LT(a.x, b.x);
    EXPECT_EQ(a.y, b.y);
    EXPECT_EQ(c.x, a.x);
    EXPECT_GT(c.y, a.y);
    // Centred in the figure.
    EXPECT_NEAR(a.x + b.x, 0, 0.01f);
    EXPECT_NEAR(a.y + c.y, 0, 0.01f);
}

// Every shape in every rotation: the placement test on the views agrees with the cells the rules use,
// and at the last column only figures one cell wide fit.
TEST_F(FigurePiecesTest, PlacementTestMatchesTheRulesForEveryShapeAndTurn) {
    StoreGame({{{3, 3}, 0}, {{6, 2}, 1}, {{2, 7}, 2}}, {{0, 0, 0}, {-1}, {-1}});
    GameController1010& g = Start();
    FigureController& f = Figure(0);
    // Read once for all shapes, which holds because the loop only refills the tray slot and never
    // drops a figure on the board.
    const NumberField board = g.BoardValues();
    for (int shape = 0; shape < (int)Figures1010::Figures().size(); ++shape)
        for (float rotation : {0.0f, 90.0f, 180.0f, 270.0f}) {
            SCOPED_TRACE(std::to_string(shape) + " at " + std::to_string((int)rotation));
            // The slot is reused, so the previous shape's bricks must go before the next shape is
            // spawned into it.
            f.DestroyFigureBricks();
            g.SpawnFigure(f, shape, rotation, 0);
            const FigureShape& s = Figures1010::Figures()[(size_t)shape];
            int width = 0;
            // Cells count from 0, so the width is the largest x plus one: cells at x = 0, 1, 2
            // give 3.
            for (Coords c : s.Cells(rotation)) width = std::max(width, c.x + 1);
            // No stored brick stands in column 9, so only width decides here: a figure two wide
            // would need column 10, which is off the board.
            EXPECT_EQ(g.IsCanPlaceFigure(size.x - 1, 0, f), width == 1);
            // Origins near the edges are included, so both sides must also agree on figures that
            // stick out of the board.
            for (int x = 0; x < size.x; ++x)
                for (int y = 0; y < size.y; ++y)
                    ASSERT_EQ(g.IsCanPlaceFigure(x, y, f), CellsAreFree(board, FigureCellsAt(s, rotation, {x, y})))
                        << x << "," << y;
        }
}

TEST_F(FigurePiecesTest, AnEmptyTrayEndsTheGame) {
    StoreGame({}, {{0, 0, 0}, {-1}, {-1}});
    GameController1010& g = Start();
    int overs = 0;
    g.GameOver.Subscribe([&] { ++overs; });
    Figure(0).DestroyFigureBricks();
    // The bricks were removed directly and not by a drop, so the test asks for the check itself.
    g.CheckGameOver();
    EXPECT_TRUE(g.gameState->IsGameOver());
    EXPECT_EQ(overs, 1);
    EXPECT_TRUE(StoredState()->isGameOver);
}

TEST_F(FigurePiecesTest, ADraggedFigureShowsWhereItLandsAndTheLinesItCompletes) {
    // Row 0 holds x = 0..6; a 1 × 3 figure at (7, 0) completes it.
    std::map<std::pair<int, int>, int> bricks;
    for (int x = 0; x < 7; ++x) bricks[{x, 0}] = 1;
    StoreGame(bricks, {{2, 0, 4}, {0, 0, 2}, {-1}});
    GameController1010& g = Start();
    View& preview = t.Require("Preview");
    auto shown = [&] {
        std::set<std::pair<int, int>> cells;
        // The preview's children run column by column, so i has to advance for hidden ones too:
        // cell (7, 0) is child 7 * 10 + 0 = 70.
        int i = 0;
        for (int x = 0; x < size.x; ++x)
            for (int y = 0; y < size.y; ++y, ++i)
                if (preview.child((size_t)i)->activeSelf()) cells.insert({x, y});
        return cells;
    };
    // Pick, MoveTo and Release are called separately because the preview has to be read while the
    // figure is still held.
    Pick(0);
    MoveTo({7, 0});
    std::set<std::pair<int, int>> expected;
    // The whole row is expected: the three landing cells and the seven bricks that would be
    // cleared with them.
    for (int x = 0; x < size.x; ++x) expected.insert({x, 0});
    EXPECT_EQ(shown(), expected);
    // Over cells it cannot take, nothing is shown.
    MoveTo({5, 0});
    EXPECT_TRUE(shown().empty());
    Release();
    t.RunFrames(15);
    EXPECT_TRUE(shown().empty());
    EXPECT_EQ(g.gameState->Score(), 0);
}

TEST_F(FigurePiecesTest, AFigureThatFitsNowhereIsShownFaded) {
    // A chequered board: only a single brick fits anywhere.
    std::map<std::pair<int, int>, int> bricks;
    for (int x = 0; x < 10; ++x)
        for (int y = 0; y < 10; ++y)
            if ((x + y) % 2 == 0) bricks[{x, y}] = 0;
    // A brick stored with value 0 still takes its cell. Each free cell has an odd x + y, so its
    // side neighbours are all taken and only the single brick of shape 0 has room.
    StoreGame(bricks, {{0, 0, 1}, {1, 0, 2}, {5, 0, 3}});
    Start();
    EXPECT_EQ(Figure(0).view().alpha, 1.0f);
    EXPECT_EQ(Figure(1).view().alpha, FigureTray::kUnfitAlpha);
    EXPECT_EQ(Figure(2).view().alpha, FigureTray::kUnfitAlpha);
}

}  // namespace
}  // namespace septet
