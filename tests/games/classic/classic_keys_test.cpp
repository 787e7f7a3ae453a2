// The classic and hexagonal boards played with the keys: the cursor's walk over square and offset
// grids, Enter as a real tap (selection, moves, taps kept while the board is busy, a booster's
// target), and a game played to its end by keys alone.
#include <optional>

#include "framework/kit/board_cursor.h"
#include "tests/games/classic/classic_test_support.h"
#include "tests/games/hub/hub_test_support.h"
#include "tests/support/board_keys.h"

namespace septet {
namespace {

using testing::BoardKeys;
using testing::ClassicBoardTest;

class ClassicKeysTest : public ClassicBoardTest {
protected:
    void UseHexagonal() {
        gameId = "Hexagonal";
        screen = "BoardTestHexagonal";
        size = {7, 7};
    }
    BoardCursor& Cursor() { return *Board().view().Get<BoardCursor>(); }
    BoardKeys Keys() { return BoardKeys(t, Board().view()); }
};

bool Near(Vec2 a, Vec2 b) { return Vec2::Distance(a, b) < 0.5f; }

struct Step {
    Coords from;
    Key key;
    std::optional<Coords> to;  // none: the edge, the key goes back to the hub
};

template <size_t N>
void CheckWalk(BoardCursor& cursor, const Step (&steps)[N]) {
    for (const Step& s : steps) {
        std::optional<Coords> to = cursor.Neighbour(s.from, s.key);
        const auto where = [&] { return std::to_string(s.from.x) + "," + std::to_string(s.from.y) + " " + KeyName(s.key); };
        ASSERT_EQ(to.has_value(), s.to.has_value()) << where();
        if (to) {
            EXPECT_EQ(to->x, s.to->x) << where();
            EXPECT_EQ(to->y, s.to->y) << where();
        }
    }
}

TEST_F(ClassicKeysTest, ArrowsWalkTheSquareGridAndStopAtItsEdges) {
    Start();
    const Step steps[] = {
        {{4, 4}, Key::Left, Coords{3, 4}}, {{4, 4}, Key::Right, Coords{5, 4}}, {{4, 4}, Key::Up, Coords{4, 5}},
        {{4, 4}, Key::Down, Coords{4, 3}}, {{0, 4}, Key::Left, std::nullopt},  {{8, 4}, Key::Right, std::nullopt},
        {{4, 8}, Key::Up, std::nullopt},   {{4, 0}, Key::Down, std::nullopt},  {{0, 0}, Key::Up, Coords{0, 1}},
        {{8, 8}, Key::Left, Coords{7, 8}},
    };
    CheckWalk(Cursor(), steps);
    EXPECT_FALSE(Cursor().Neighbour({4, 4}, Key::Enter));
}

TEST_F(ClassicKeysTest, ArrowsWalkTheHexagonalGridByWhatLiesNearestOnScreen) {
    // Odd columns stand half a cell higher: Up and Down keep the column, Left and Right keep the row
    // index (the cells beside a cell are half a cell up and down, equally near).
    UseHexagonal();
    Start();
    const Step steps[] = {
        {{3, 3}, Key::Up, Coords{3, 4}},   {{3, 3}, Key::Down, Coords{3, 2}},  {{3, 3}, Key::Right, Coords{4, 3}},
        {{4, 3}, Key::Right, Coords{5, 3}}, {{4, 3}, Key::Left, Coords{3, 3}}, {{0, 0}, Key::Left, std::nullopt},
        {{0, 6}, Key::Up, std::nullopt},   {{1, 6}, Key::Up, std::nullopt},    {{1, 0}, Key::Down, std::nullopt},
        {{6, 2}, Key::Right, std::nullopt}, {{0, 0}, Key::Right, Coords{1, 0}}, {{1, 6}, Key::Right, Coords{2, 6}},
    };
    CheckWalk(Cursor(), steps);
}

TEST_F(ClassicKeysTest, TheRingShowsWithTheFocusOverTheCellAndGlidesToRest) {
    StoreGame({{{0, 0}, 2}}, {1, 1, 1});
    GameController& g = Start();
    BoardKeys keys = Keys();
    EXPECT_EQ(Cursor().ring(), nullptr);  // nothing is built for players who never use keys
    // An arrow that brings the focus only shows the cursor where it stands.
    EXPECT_TRUE(keys.Press(Key::Left));
    View* ring = Cursor().ring();
    ASSERT_NE(ring, nullptr);
    EXPECT_TRUE(ring->ActiveInHierarchy());
    EXPECT_EQ(Cursor().cell(), (Coords{4, 4}));
    EXPECT_TRUE(Near(t.CentreOf(*ring), Cursor().CanvasPoint({4, 4})));
    View* hit = t.world().HitTest(Cursor().CanvasPoint({4, 4}));
    ASSERT_NE(hit, nullptr);
    EXPECT_TRUE(hit->IsChildOf(&t.Require("Cell_4_4"))) << "the ring must not take the pointer: " << hit->Path();

    EXPECT_TRUE(keys.Press(Key::Left));
    EXPECT_TRUE(Cursor().IsMoving());
    ASSERT_TRUE(t.RunUntilIdle(1));
    EXPECT_TRUE(Near(t.CentreOf(*ring), Cursor().CanvasPoint({3, 4})));

    // Over a piece's landing place: the cells' bounding box, then back to the cursor's cell.
    const Vec2 a = Cursor().CanvasPoint({1, 1}), b = Cursor().CanvasPoint({2, 2});
    Cursor().CoverCells({{1, 1}, {2, 1}, {2, 2}});
    ASSERT_TRUE(t.RunUntilIdle(1));
    EXPECT_TRUE(Near(t.CentreOf(*ring), (a + b) * 0.5f));
    EXPECT_NEAR(ring->size().x, 2 * g.GetBrickSize().x, 0.5f);
    EXPECT_NEAR(ring->size().y, 2 * g.GetBrickSize().y, 0.5f);
    Cursor().CoverCells({});
    ASSERT_TRUE(t.RunUntilIdle(1));
    EXPECT_TRUE(Near(t.CentreOf(*ring), Cursor().CanvasPoint({3, 4})));
    EXPECT_NEAR(ring->size().x, g.GetBrickSize().x, 0.5f);

    keys.Focus(false);
    EXPECT_FALSE(ring->ActiveInHierarchy());
    // The cursor keeps its cell while away; with a brick selected it comes back on the brick.
    keys.Focus();
    EXPECT_EQ(Cursor().cell(), (Coords{3, 4}));
    ClickCell(0, 0);
    keys.Focus(false);
    keys.Focus();
    EXPECT_EQ(Cursor().cell(), (Coords{0, 0}));
    EXPECT_TRUE(Near(t.CentreOf(*ring), Cursor().CanvasPoint({0, 0})));
}

TEST_F(ClassicKeysTest, EnterSelectsAndMovesABrickAsATapWould) {
    StoreGame({{{4, 4}, 2}}, {1, 1, 1});
    GameController& g = Start();
    NumberedBrick* brick = g.field.At(4, 4).get();
    BoardKeys keys = Keys();
    // Enter in the frame the focus arrives only shows where the cursor stands.
    EXPECT_TRUE(keys.Press(Key::Enter));
    EXPECT_FALSE(g.currentBrick);
    keys.Press(Key::Enter);
    EXPECT_EQ(g.currentBrick.get(), brick);
    keys.Press({Key::Right, Key::Right, Key::Space});
    EXPECT_EQ(g.field.At(6, 4).get(), brick);
    ASSERT_TRUE(t.RunUntilIdle());
    auto stored = StoredState();
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->field, LiveField());
    EXPECT_EQ(stored->fieldSaves.size(), 1u) << "the move is undoable, as a tap's";
}

TEST_F(ClassicKeysTest, ATapByKeyWhileTheBoardIsBusyIsKeptForWhenItIsFree) {
    // (4,4) goes to (6,4); while that move's landings play, the 8 at (4,6) is picked and sent to (2,6).
    StoreGame({{{4, 4}, 2}, {{4, 6}, 8}}, {1, 1, 1});
    GameController& g = Start();
    NumberedBrick* eight = g.field.At(4, 6).get();
    BoardKeys keys = Keys();
    keys.Focus();
    keys.Press({Key::Enter, Key::Right, Key::Right});
    t.world().clock().timeScale = 0.05f;  // the move's playback outlasts the keys below
    keys.Press(Key::Enter);
    keys.Press({Key::Left, Key::Left, Key::Up, Key::Up});
    ASSERT_TRUE(g.isAnimating || g.field.At(6, 4)->view().anchoredPosition != g.GetBrickPosition({6, 4}));
    keys.Press(Key::Enter);
    keys.Press({Key::Left, Key::Left, Key::Enter});
    EXPECT_EQ(g.field.At(4, 6).get(), eight) << "the busy board has not moved it yet";
    t.world().clock().timeScale = 1;
    ASSERT_TRUE(t.RunUntilIdle());
    EXPECT_EQ(g.field.At(2, 6).get(), eight);
    EXPECT_FALSE(g.field.At(4, 6));
}

// On the hub, as a player who bought the booster earlier: the booster is picked, and the cursor aims it.
using testing::HubTest;

class ClassicHubKeysTest : public HubTest {
protected:
    // A running game stored for the game id, full but for (0,0), with no two equal numbers side by
    // side on either grid.
    void StoreAlmostFull(const std::string& gameId, Coords size) {
        const int numbers[] = {2, 4, 8, 16};
        GameState state;
        state.field.assign((size_t)(size.x * size.y), 0);
        for (int x = 0; x < size.x; ++x)
            for (int y = 0; y < size.y; ++y)
                if (x || y) state.field[(size_t)(x * size.y + y)] = numbers[(x + 2 * y) % 4];
        state.nextBricks = {64, 64, 64};
        t.store().SetString(gameId, ToJson(state));
    }
};

// The whole game with the keys alone, through the hub's focus: the first key brings the cursor, the
// arrows walk it to the 8 at (0,1) (the left edge gives the key back to the hub, which leaves the page
// alone while the board has the focus), Enter picks the 8, Down and Enter send it to (0,0), and the
// preview fills the last cell.
TEST_F(ClassicHubKeysTest, ClassicAndHexagonalGamesArePlayedToTheirEndByKeys) {
    StoreAlmostFull("Classic", {9, 9});
    StoreAlmostFull("Hexagonal", {7, 7});
    UserProgress::Current().OnItemPurchased("Hexagonal");
    GameSelector& hub = Start();
    for (int page : {0, 1}) {
        SCOPED_TRACE(page ? "hexagonal" : "classic");
        if (page) t.Press(Key::PageDown);
        ASSERT_EQ(hub.CurrentGameIndex(), page);
        t.RunFor(1);
        BaseGameController& board = Board();
        BoardCursor& cursor = *board.view().Get<BoardCursor>();
        t.Press(Key::Down);
        ASSERT_TRUE(cursor.shown());
        for (int i = 0; i < 10 && cursor.cell().x > 0; ++i) t.Press(Key::Left);
        t.Press(Key::Left);
        EXPECT_EQ(hub.CurrentGameIndex(), page) << "an arrow at the edge does not page";
        for (int i = 0; i < 10 && cursor.cell().y > 1; ++i) t.Press(Key::Down);
        ASSERT_EQ(cursor.cell(), (Coords{0, 1}));
        t.Press(Key::Enter);
        t.Press(Key::Down);
        t.Press(Key::Enter);
        t.RunFor(2);
        EXPECT_EQ(board.field.At(0, 0)->Number(), 8);
        EXPECT_EQ(board.field.At(0, 1)->Number(), 64);
        EXPECT_TRUE(board.State()->IsGameOver());
        // The game-over panel takes the focus; Escape leaves it for the next page.
        ASSERT_TRUE(Shown("GameOverPanel"));
        t.Press(Key::Escape);
        t.RunFor(1);
    }
}

TEST_F(ClassicHubKeysTest, TheCursorAimsAWaitingBoosterAndTheRingRisesOverTheBlocker) {
    StoreClassic({{{4, 4}, 2}, {{3, 4}, 16}}, {1, 1, 1});
    UserProgress::Current().OnItemPurchased("ClassicClearBrick");
    Start();
    BaseGameController& board = Board();
    BoardCursor& cursor = *board.view().Get<BoardCursor>();
    t.Click(Booster("ClearBrick").view());
    ASSERT_TRUE(board.isBoosterSelected);
    // The hub's focus hands the first key to the board, which shows its cursor; the next one moves it.
    t.Press(Key::Left);
    t.RunFrames(1);
    ASSERT_TRUE(cursor.ring());
    EXPECT_TRUE(cursor.ring()->overrideSorting);
    EXPECT_EQ(cursor.ring()->sortingOrder, board.HighlightSortingOrder());
    t.Press(Key::Left);
    t.Press(Key::Enter);
    ASSERT_TRUE(t.RunUntilIdle());
    EXPECT_EQ(Bricks(), (std::vector<int>{2})) << "the 16 under the cursor went, and only it";
    EXPECT_FALSE(board.isBoosterSelected);
    EXPECT_EQ(Held("ClassicClearBrick"), 0);
    EXPECT_FALSE(cursor.ring()->overrideSorting);
}

}  // namespace
}  // namespace septet
