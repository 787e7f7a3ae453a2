// The Make 10 game played through the harness: lines that add up to the target merge, the counters,
// the figures' numbers, saving and resuming.
#include <set>

#include "tests/games/boosters/booster_hub_driver.h"
#include "tests/games/make10/make10_test_support.h"

namespace septet {
namespace {

using testing::BoardMake10Test;
using testing::StoredNumberedFigure;

// A single brick numbered 1, used mostly as filler for slots a test does not drag. A stored tray
// needs three slots or the game rejects it.
const StoredNumberedFigure kOne{0, 0, {1}};

TEST_F(BoardMake10Test, NewGameIsAnEmptyBoardWithAFullTrayOfNumberedFigures) {
    GameController_Make10& g = Start();
    EXPECT_EQ(BrickCount(), 0);
    for (int i = 0; i < 3; ++i) {
        ASSERT_FALSE(Figure(i).IsEmpty());
        for (int n : FigureNumbers(i)) {
            EXPECT_GE(n, 1);
            EXPECT_LE(n, 6);
        }
    }
    for (int i = 0; i < size.x; ++i) EXPECT_EQ(Column(i).Value(), 0);
    EXPECT_EQ(g.gameState->Score(), 0);
    auto stored = StoredState();
    ASSERT_NE(stored, nullptr);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(stored->figureStates[(size_t)i].State, FigureNumbers(i));
}

// An empty cell does not break a line: the sum runs over the whole row, so 3 + 3 + 4 makes 10
// across the gap at x = 1.
TEST_F(BoardMake10Test, ARowWithAGapMergesWhenItsNumbersAddUpToTen) {
    // 3, (empty), 3, then a 4 dropped at x = 3.
    StoreGame({{{0, 0}, 3}, {{2, 0}, 3}}, {{0, 0, {4}}, kOne, kOne});
    GameController_Make10& g = Start();
    EXPECT_EQ(Row(0).Value(), 6);
    const int coins = UserProgress::Current().Coins();
    DragFigure(0, {3, 0});
    // The score and the coin arrive with the drop, but the counter still reads 10 while the merge
    // plays. It falls to 0 once the animation is done, so this check has to come before the run to
    // idle.
    EXPECT_EQ(Row(0).Value(), 10);
    EXPECT_EQ(g.gameState->Score(), 2);  // the brick, then the merge
    EXPECT_EQ(UserProgress::Current().Coins(), coins + 1);
    ASSERT_TRUE(t.RunUntilIdle(5));
    EXPECT_EQ(BrickCount(), 0);
    // The field empties before the merging bricks have left the screen, so a zero brick count does
    // not prove the views are gone. They are looked up under the field's transform as well.
    std::vector<NumberedBrick*> views;
    g.fieldTransform->GetInChildren(views);
    EXPECT_TRUE(views.empty());
    EXPECT_EQ(Row(0).Value(), 0);
    EXPECT_EQ(StoredState()->field, Live());
}

// Row 0 adds up as 3 + 4 + 3 and column 0 as 3 + 5 + 2, sharing the dropped 3. The score of 2 is
// one point for the brick and one for the merge, however many lines the merge takes.
TEST_F(BoardMake10Test, ABrickCompletingItsRowAndColumnMergesBothIntoItsCellForOnePoint) {
    StoreGame({{{1, 0}, 4}, {{2, 0}, 3}, {{0, 1}, 5}, {{0, 2}, 2}}, {{0, 0, {3}}, kOne, kOne});
    GameController_Make10& g = Start();
    // Both bricks are picked up before the drop, because their cells are already empty when the
    // drag returns and the field could no longer supply them.
    NumberedBrick* row = g.field.At(2, 0).get();
    NumberedBrick* column = g.field.At(0, 2).get();
    DragFigure(0, {0, 0});
    EXPECT_EQ(g.gameState->Score(), 2);
    EXPECT_EQ(BrickCount(), 0);
    // Both lines travel to the dropped brick's cell.
    t.RunFrames(3);
    const Vec2 target = g.GetBrickPosition({0, 0});
    // Three frames in, the bricks must have left their own cells, and the row's brick must not
    // have slid past the target cell.
    EXPECT_LT(row->view().anchoredPosition.x, g.GetBrickPosition({2, 0}).x);
    EXPECT_LT(column->view().anchoredPosition.y, g.GetBrickPosition({0, 2}).y);
    EXPECT_GE(row->view().anchoredPosition.x, target.x);
    ASSERT_TRUE(t.RunUntilIdle(5));
    EXPECT_EQ(Row(0).Value(), 0);
    EXPECT_EQ(Column(0).Value(), 0);
}

// The sums are 2 + 5 + 3 for row 1, 1 + 2 + 6 + 1 for column 0 and 4 + 6 for column 1. Row 0 holds
// just 1 + 4 and stays out of it.
TEST_F(BoardMake10Test, TheBrickWithMoreLinesMergesFirstAndTheOtherAQuarterSecondLater) {
    // The three-brick corner: 1 bottom-left, 4 bottom-right, 2 top-left, dropped with its corner on
    // (0, 0). The 2 completes row 1 and column 0; the 4 completes column 1 alone.
    StoreGame({{{3, 1}, 5}, {{4, 1}, 3}, {{0, 3}, 6}, {{0, 4}, 1}, {{1, 2}, 6}}, {{3, 0, {1, 4, 2}}, kOne, kOne});
    GameController_Make10& g = Start();
    RulesMake10 rules = g.Rules();
    // The drop is first written into the board values by hand, so the rules can be asked for the
    // merge order before the real drag plays it.
    NumberField board = g.BoardValues();
    board.At(0, 0) = 1;
    board.At(1, 0) = 4;
    board.At(0, 1) = 2;
    // The brick at (0, 1) is listed last yet must merge first, which shows that the number of
    // lines outranks the order of placing.
    const std::vector<Coords> placed{{0, 0}, {1, 0}, {0, 1}};
    auto merges = rules.ResolveLines(board, &placed);
    ASSERT_EQ(merges.size(), 2u);
    EXPECT_EQ(merges[0].target, (Coords{0, 1}));
    EXPECT_EQ(merges[0].lines, 2);
    EXPECT_FALSE(merges[0].delayed);
    EXPECT_EQ(merges[1].target, (Coords{1, 0}));
    EXPECT_TRUE(merges[1].delayed);

    DragFigure(0, {0, 0});
    ASSERT_EQ(BrickCount(), 0);
    // Watch the two target bricks go.
    std::vector<NumberedBrick*> views;
    g.fieldTransform->GetInChildren(views);
    // These references turn false when their bricks are destroyed, which is how the loop below
    // learns the frame in which each one goes.
    Ref<NumberedBrick> first, second;
    for (NumberedBrick* b : views) {
        if (g.GetCoords(*b) == Coords{0, 1}) first = b;
        if (g.GetCoords(*b) == Coords{1, 0}) second = b;
    }
    ASSERT_TRUE(first && second);
    int frame = 0, firstGone = -1, secondGone = -1;
    // The cap of 300 frames ends the loop if a brick never goes. Its frame then stays -1 and the
    // assertions after the loop fail instead of the test hanging.
    while ((firstGone < 0 || secondGone < 0) && frame < 300) {
        t.RunFrames(1);
        ++frame;
        if (!first && firstGone < 0) firstGone = frame;
        if (!second && secondGone < 0) secondGone = frame;
    }
    ASSERT_GT(firstGone, 0);
    ASSERT_GT(secondGone, firstGone);
    // The second merge waits a quarter second after the first, then plays its own slide and pop.
    EXPECT_GE(secondGone - firstGone, 15 + 15);
    // Three placed bricks and two merges make 5; the merge that takes two lines still counts once.
    EXPECT_EQ(g.gameState->Score(), 3 + 2);
}

// Row 0 becomes 6 + 6 = 12, so nothing merges and the score is the placed brick's single point.
// Column 0 holds the dropped 6 alone and keeps its plain label.
TEST_F(BoardMake10Test, ALinePastTheTargetNeverMergesAndItsCounterIsHighlighted) {
    StoreGame({{{1, 0}, 6}}, {{0, 0, {6}}, kOne, kOne});
    GameController_Make10& g = Start();
    DragFigure(0, {0, 0});
    ASSERT_TRUE(t.RunUntilIdle(5));
    EXPECT_EQ(BrickCount(), 2);
    EXPECT_EQ(Row(0).Value(), 12);
    EXPECT_TRUE(Row(0).highlightedView->ActiveInHierarchy());
    EXPECT_FALSE(Row(0).label->view().ActiveInHierarchy());
    EXPECT_EQ(Row(0).highlightedLabel->text, "12");
    EXPECT_FALSE(Column(0).highlightedView->ActiveInHierarchy());
    EXPECT_EQ(Column(0).label->text, "6");
    EXPECT_EQ(g.gameState->Score(), 1);
}

TEST_F(BoardMake10Test, ACounterPopsOnlyWhenItsValueChanges) {
    StoreGame({}, {{0, 0, {2}}, {0, 0, {3}}, kOne});
    Start();
    NumberCounter& row = Row(0);
    NumberCounter& other = Row(3);
    DragFigure(0, {0, 0});
    EXPECT_EQ(row.animation->current(), "On");
    t.RunFrames(30);
    const float poppedAt = row.animation->elapsed();
    EXPECT_TRUE(other.animation->current().empty());
    // A drop elsewhere leaves row 0's sum, and its clip, alone.
    DragFigure(1, {3, 4});
    // A restarted clip would have its elapsed time back at zero, so a time beyond the one noted
    // earlier means the clip was left running.
    EXPECT_GT(row.animation->elapsed(), poppedAt);
    EXPECT_TRUE(other.animation->current().empty());
    // Row 0 already shows 2 from the first drop, so setting 2 again must not restart the clip,
    // while the 4 that follows must.
    row.UpdateValue(2, 10);
    EXPECT_GT(row.animation->elapsed(), poppedAt);
    row.UpdateValue(4, 10);
    EXPECT_EQ(row.animation->elapsed(), 0);
}

// A figure with a line of ten inside it would merge wherever it landed, without help from the
// board. The fixed seed makes a failing run repeatable.
TEST_F(BoardMake10Test, NewFiguresKeepEveryLineBelowTheTarget) {
    RulesMake10 rules;
    SeededRandom random(3);
    for (int n = 0; n < 5000; ++n) {
        for (int shape = 0; shape < (int)RulesMake10::Shapes().size(); ++shape) {
            const FigureShape& s = RulesMake10::Shapes()[(size_t)shape];
            const std::vector<int> numbers = rules.NumberFigure(s, random);
            ASSERT_EQ((int)numbers.size(), s.Bricks());
            NumberField f(s.cols, s.rows);
            const std::vector<Coords> order = s.BrickOrder();
            for (size_t k = 0; k < order.size(); ++k) {
                ASSERT_GE(numbers[k], 1);
                ASSERT_LE(numbers[k], 6);
                // Brick order gives the row in x and the column in y, so the two are swapped to
                // index the field. Number k belongs to the k-th brick of that order.
                f.At(order[k].y, order[k].x) = numbers[k];
            }
            for (int v : RulesMake10::RowSums(f)) ASSERT_LT(v, 10) << "shape " << shape;
            for (int v : RulesMake10::ColumnSums(f)) ASSERT_LT(v, 10) << "shape " << shape;
        }
    }
}

TEST_F(BoardMake10Test, SavedFiguresReloadWithTheirNumbersAndTheGameResumesExactly) {
    StoreGame({{{5, 5}, 2}}, {{4, 90, {1, 2, 3, 2}}, {2, 270, {3, 1, 5}}, {3, 0, {4, 1, 2}}});
    GameController_Make10& g = Start();
    EXPECT_EQ(FigureNumbers(0), (std::vector<int>{1, 2, 3, 2}));
    EXPECT_EQ(FigureNumbers(1), (std::vector<int>{3, 1, 5}));
    // The corner puts 4 on (1, 1), 1 on (2, 1) and 2 on (1, 2). No line reaches ten, so all three
    // bricks must still be there after the restart.
    DragFigure(2, {1, 1});
    ASSERT_TRUE(Figure(2).IsEmpty());
    ASSERT_TRUE(t.RunUntilIdle(5));
    const std::vector<int> field = Live();
    const int score = g.gameState->Score();
    t.Restart();
    GameController_Make10& again = Start();
    EXPECT_EQ(Live(), field);
    EXPECT_EQ(FigureNumbers(0), (std::vector<int>{1, 2, 3, 2}));
    EXPECT_EQ(FigureNumbers(1), (std::vector<int>{3, 1, 5}));
    EXPECT_EQ(Figure(1).view().localRotation, 270);
    EXPECT_TRUE(Figure(2).IsEmpty());
    EXPECT_EQ(again.gameState->Score(), score);
    EXPECT_EQ(Row(1).Value(), 4 + 1);
}

// The stored brick and the score of 30 are valid in every case and just the figures are bad, so an
// empty board with score 0 shows that the whole save is dropped, not the bad slot alone.
TEST_F(BoardMake10Test, BadStoredStateGivesAFreshBoardAndOneLogLine) {
    struct Case {
        const char* name;
        std::vector<StoredNumberedFigure> figures;
    };
    const std::vector<Case> cases = {
        {"two slots for three", {kOne, kOne}},
        {"a shape the game has not", {{5, 0, {1}}, kOne, kOne}},
        {"too few numbers for the shape", {{2, 0, {1, 2}}, kOne, kOne}},
        {"a number the game does not deal", {{0, 0, {9}}, kOne, kOne}},
        {"a turn that is not a quarter", {{1, 30, {1, 2}}, kOne, kOne}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        t.Restart();
        StoreGame({{{2, 2}, 4}}, c.figures, 30);
        // The log count carries over from one case to the next, so each case compares against the
        // count taken just before its own start.
        const int errors = t.LogCount("Make10", true);
        GameController_Make10& g = Start();
        EXPECT_EQ(t.LogCount("Make10", true), errors + 1);
        EXPECT_EQ(BrickCount(), 0);
        EXPECT_EQ(g.gameState->Score(), 0);
    }
}

TEST_F(BoardMake10Test, AStoredGameOverStartsFresh) {
    StoreGame({{{2, 2}, 4}}, {kOne, kOne, kOne}, 40);
    // StoreGame cannot mark a game as over, so the stored state is read back, flagged and written
    // again before the board starts.
    auto state = StoredState();
    state->isGameOver = true;
    t.store().SetString(gameId, ToJson(*state));
    GameController_Make10& g = Start();
    EXPECT_EQ(BrickCount(), 0);
    EXPECT_EQ(g.gameState->Score(), 0);
    // StoreGame writes 40 as both score and top score; the fresh game resets the first and must
    // keep the second.
    EXPECT_EQ(g.gameState->TopScore(), 40);
}

TEST_F(BoardMake10Test, NoFigureFittingEndsTheGame) {
    std::map<std::pair<int, int>, int> bricks;
    // A chequered board of 1s: no line reaches 10, and only a single brick fits.
    for (int x = 0; x < 6; ++x)
        for (int y = 0; y < 6; ++y)
            if ((x + y) % 2 == 0 && !(x == 5 && y == 5)) bricks[{x, y}] = 1;
    // At the start the pair still fits beside the free corner (5, 5). Once the single brick fills
    // that corner, each empty cell has only filled neighbours, so the pair left in slot 1 ends the
    // game.
    StoreGame(bricks, {{0, 0, {1}}, {1, 0, {1, 1}}, {-1, 0, {}}});
    GameController_Make10& g = Start();
    int overs = 0;
    g.GameOver.Subscribe([&] { ++overs; });
    DragFigure(0, {5, 5});
    ASSERT_TRUE(t.RunUntilIdle(5));
    EXPECT_EQ(overs, 1);
    EXPECT_TRUE(StoredState()->isGameOver);
}

using BoostersMake10Test = testing::BoosterBarFixture<BoardMake10Test>;

TEST_F(BoostersMake10Test, UndoBringsBackTheFiguresWithTheirNumbers) {
    StoreGame({{{0, 0}, 3}, {{2, 0}, 3}}, {{0, 0, {4}}, {2, 90, {1, 2, 3}}, {-1, 0, {}}});
    GameController_Make10& g = StartWithBar({testing::BarEntry("Undo", 1)});
    Hold("Undo", 1);
    const std::vector<int> field = Live();
    DragFigure(0, {3, 0});  // merges the row
    ASSERT_TRUE(t.RunUntilIdle(5));
    // The row must really have merged first, so that the undo has to bring back bricks that were
    // gone and not merely lift the dropped one.
    ASSERT_EQ(BrickCount(), 0);
    Use("Undo", t.Require("Cell_4_4"));
    ASSERT_TRUE(t.RunUntilIdle(5));
    EXPECT_EQ(Live(), field);
    EXPECT_EQ(FigureNumbers(0), (std::vector<int>{4}));
    EXPECT_EQ(FigureNumbers(1), (std::vector<int>{1, 2, 3}));
    // This slot was already used up when the game was stored, so undo must leave it empty and not
    // deal a new figure.
    EXPECT_TRUE(Figure(2).IsEmpty());
    EXPECT_EQ(Row(0).Value(), 6);
    EXPECT_EQ(g.gameState->Score(), 0);
}

// Row 0 starts at 12, past the target, so it sits unmerged until the 2 goes. The final score of 1
// is the merge's point; clearing a brick earns nothing itself.
TEST_F(BoostersMake10Test, ClearingABrickThatLeavesATenMergesTheLine) {
    // Row 0: 4, 6 and a 2; clearing the 2 leaves 10.
    StoreGame({{{0, 0}, 4}, {{1, 0}, 6}, {{3, 0}, 2}}, {kOne, kOne, kOne});
    GameController_Make10& g = StartWithBar({testing::BarEntry("ClearBrick", 1)});
    Hold("ClearBrick", 1);
    Use("ClearBrick", g.field.At(3, 0)->view());
    ASSERT_TRUE(t.RunUntilIdle(5));
    EXPECT_EQ(BrickCount(), 0);
    EXPECT_EQ(Row(0).Value(), 0);
    EXPECT_EQ(g.gameState->Score(), 1);
    EXPECT_EQ(StoredState()->field, Live());
}

}  // namespace
}  // namespace septet
