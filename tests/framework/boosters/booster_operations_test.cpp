// The shared booster effect on a small board: what each type clears, that it consumes one booster at
// once, and that the board hears of the end exactly once.
#include <gtest/gtest.h>

#include <set>

#include "framework/boosters/booster_execute.h"
#include "framework/boosters/booster_operations.h"
#include "tests/framework/boosters/booster_test_board.h"

namespace septet {
namespace {

using boostertest::CountingBoardFixture;
using boostertest::FakeFigure;

// Each test gets its own world, data root and counters from the fixture. `board` is null until
// CreateBoard has run, so Fill and Select have to come after it.
class BoosterEffectTest : public ::testing::Test, public CountingBoardFixture {};

// The 8s lie on a checkerboard and touch only at their corners, so the ten of them can go only by
// number, not by being neighbours. The clicked cell (2, 2) has the even sum 4 and is one of them.
TEST_F(BoosterEffectTest, ClearNumberTakesEveryBrickOfTheClickedNumberAndCompletesOnce) {
    CreateBoard();
    // 8s in three columns, other numbers between them.
    Fill([](int x, int y) { return (x + y) % 2 == 0 ? 8 : (y == 0 ? 16 : 2); });
    // Two are held so that the count can tell one use (1 left) from a loss of the whole stock (0
    // left).
    auto preset = Select(BoosterType::ClearNumber, 2);
    t.Click(board->field.At(2, 2)->view());

    for (int x = 0; x < 5; ++x)
        for (int y = 0; y < 4; ++y) {
            NumberedBrick* b = board->field.At(x, y).get();
            EXPECT_EQ(b == nullptr, (x + y) % 2 == 0) << x << "," << y;
        }
    // Consumed at once, with the snapshot that lets the booster be undone.
    EXPECT_EQ(Held(*preset), 1);
    EXPECT_EQ(board->gameState->fieldSaves.size(), 1u);
    // The end comes later than the clearing: 0 now, 1 after half a second, and still 1 two seconds
    // on. A completion for each destroyed brick would give 10 here.
    EXPECT_EQ(board->boostersComplete, 0);
    t.RunFor(0.5f);
    EXPECT_EQ(board->boostersComplete, 1);
    t.RunFor(2);
    EXPECT_EQ(board->boostersComplete, 1);
}

// Explosion is clicked in the corner (4, 0) on purpose: its reach of one cell each way, diagonals
// included, is cut off at column 5 and row -1, which leaves four cells.
TEST_F(BoosterEffectTest, EachTypeClearsItsCellsAroundTheClickedCell) {
    struct Case {
        BoosterType type;
        Coords clicked;
        std::set<std::pair<int, int>> cleared;
    } cases[] = {
        {BoosterType::ClearBrick, {1, 2}, {{1, 2}}},
        {BoosterType::ClearHorizontalLine, {3, 1}, {{0, 1}, {1, 1}, {2, 1}, {3, 1}, {4, 1}}},
        {BoosterType::ClearVerticalLine, {3, 1}, {{3, 0}, {3, 1}, {3, 2}, {3, 3}}},
        {BoosterType::Explosion, {4, 0}, {{4, 0}, {3, 0}, {4, 1}, {3, 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((int)c.type);
        // A fresh fixture for each case, so the board is full again and the completion counter
        // starts at 0.
        CountingBoardFixture f;
        f.CreateBoard();
        // Gives every cell a number of its own, from 2 at (0, 0) to 21 at (4, 3), so no cell can
        // be cleared for matching another.
        f.Fill([](int x, int y) { return 2 + x * 4 + y; });
        auto preset = f.Select(c.type);
        f.board->OnHighlightedTargetClick(&f.board->field[c.clicked]->view());
        f.t.RunFor(1.2f);
        // Goes over all 20 cells, so a brick cleared outside the expected set fails just as one
        // left inside it does.
        for (int x = 0; x < 5; ++x)
            for (int y = 0; y < 4; ++y)
                EXPECT_EQ(f.board->field.At(x, y) == nullptr, c.cleared.count({x, y}) == 1) << x << "," << y;
        EXPECT_EQ(f.Held(*preset), 0);
        EXPECT_EQ(f.board->boostersComplete, 1);
    }
}

TEST_F(BoosterEffectTest, LineBoostersOnAnEmptyCellViewCompleteOnce) {
    CreateBoard();
    // An empty-cell view, as the games lay them under the bricks; the row and column hold nothing.
    View* cell = board->fieldTransform->AddChild("Cell");
    cell->anchorMin = cell->anchorMax = {0, 0};
    // The brick is never put into the field, so its position is what ties it to cell (2, 3).
    cell->anchoredPosition = board->GetBrickPosition({2, 3});
    auto* brick = cell->Add<Brick>();
    // Lies outside row 3 and column 2, so it has to survive both boosters.
    board->SpawnBrick({0, 0}, 4);

    Select(BoosterType::ClearHorizontalLine);
    board->OnHighlightedTargetClick(brick);
    EXPECT_EQ(board->boostersComplete, 1);  // the last cell of the row is empty: at once
    Select(BoosterType::ClearVerticalLine);
    board->OnHighlightedTargetClick(brick);
    t.RunFor(1);
    EXPECT_EQ(board->boostersComplete, 2);
    EXPECT_TRUE(board->field.At(0, 0));
}

TEST_F(BoosterEffectTest, TargetOfTheWrongKindDoesNothingButStillConsumes) {
    CreateBoard();
    board->SpawnBrick({1, 1}, 8);
    auto preset = Select(BoosterType::ClearBrick);
    // The field's own view is no brick, so ClearBrick finds nothing to destroy and no completion
    // follows. The use is counted all the same, and the held count drops from 1 to 0.
    board->OnHighlightedTargetClick(board->fieldTransform);
    t.RunFor(1);
    EXPECT_TRUE(board->field.At(1, 1));
    EXPECT_EQ(board->boostersComplete, 0);
    EXPECT_EQ(Held(*preset), 0);
}

TEST_F(BoosterEffectTest, RemoveFigureEmptiesThePieceSendsItHomeAndHandsOverToTheBoard) {
    CreateBoard();
    View* pieceView = t.world().root().AddChild("Piece");
    auto* piece = pieceView->Add<FakeFigure>();
    for (int i = 0; i < 3; ++i) {
        View* b = t.world().Instantiate("TestBrick", pieceView);
        piece->bricks.push_back(b->Get<NumberedBrick>());
    }
    // Copies the refs first, because DestroyFigureBricks empties the piece's own list and would
    // leave nothing to check.
    std::vector<Ref<NumberedBrick>> bricks = piece->bricks;
    auto preset = Select(BoosterType::RemoveFigure);

    board->OnHighlightedTargetClick(BoosterTarget(piece));
    // Runs a frame before the refs are read, so that a destruction put off to the end of the frame
    // counts too.
    t.RunFrames(1);
    for (auto& b : bricks) EXPECT_FALSE(b);
    EXPECT_TRUE(piece->bricks.empty());
    EXPECT_EQ(piece->resets, 1);
    // This type ends in OnFigureRemoved instead of OnBoostersComplete, so the other counter has to
    // stay at 0.
    EXPECT_EQ(board->figuresRemoved, 1);
    EXPECT_EQ(board->boostersComplete, 0);
    EXPECT_EQ(Held(*preset), 0);
}

TEST_F(BoosterEffectTest, UndoRebuildsFromTheLastSnapshotAndIsFreeWithoutOne) {
    CreateBoard();
    board->SpawnBrick({0, 0}, 2);
    auto undo = Select(BoosterType::Undo, 2);
    // Creating the board may already have started a game, so later checks count from this value.
    const int starts = board->startGameCalls;

    board->OnHighlightedTargetClick(board->fieldTransform);
    // Nothing to undo: the board is still rebuilt from the state, and the booster is kept.
    EXPECT_EQ(Held(*undo), 2);
    EXPECT_EQ(board->clearGames, 1);
    EXPECT_EQ(board->startGameCalls, starts + 1);
    EXPECT_FALSE(board->field.At(0, 0));

    board->gameState->score = 7;
    board->gameState->SaveGameState();
    // Changes the score after the snapshot: undo has to bring back 7, not keep 50, and use the
    // snapshot up.
    board->gameState->score = 50;
    board->OnHighlightedTargetClick(board->fieldTransform);
    EXPECT_EQ(Held(*undo), 1);
    EXPECT_EQ(board->gameState->score, 7);
    EXPECT_TRUE(board->gameState->fieldSaves.empty());
    EXPECT_EQ(board->startGameCalls, starts + 2);
    // No snapshot of its own, and both records written.
    EXPECT_NE(t.store().GetString(boostertest::kGameId).find("\"score\":7"), std::string::npos);
}

// The line clears by themselves: which cells they visit and when the completion runs.
TEST_F(BoosterEffectTest, LineClearsHandTheCompletionToTheLastCellVisitedOnly) {
    struct Case {
        const char* name;
        bool horizontal;
        int coord;
        int lines;
        // False covers three ways to end without a brick: the last cell was emptied beforehand,
        // there are no lines, or the last row lies off the board.
        bool lastCellHoldsABrick;
        int cleared;  // bricks destroyed
    } cases[] = {
        {"one row", true, 1, 1, true, 5},
        {"two rows", true, 1, 2, true, 10},
        {"two columns", false, 3, 2, true, 8},
        {"last cell empty", true, 2, 1, false, 4},
        {"no lines", true, 1, 0, false, 0},
        {"past the top", true, 3, 2, false, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CountingBoardFixture f;
        f.CreateBoard();
        f.Fill([](int, int) { return 2; });
        BrickField& field = f.board->field;
        // Empties the last cell only when it is on the board. For "last cell empty" that is (4,
        // 2); "past the top" would need row 4, and 3 + 2 > 4 skips it.
        if (!c.lastCellHoldsABrick && c.lines > 0 && c.coord + c.lines <= 4)
            BoostersHelper::DestroyBrick(field, {4, c.coord + c.lines - 1}, nullptr);
        // Counted after that cell was emptied, so the brick taken out by hand is not part of
        // `cleared`.
        int before = 0;
        for (auto& b : field) before += b ? 1 : 0;
        int completions = 0;
        if (c.horizontal) ClearHorizontalLines::Execute(field, c.coord, c.lines, [&] { ++completions; });
        else ClearVerticalLines::Execute(field, c.coord, c.lines, [&] { ++completions; });
        int after = 0;
        for (auto& b : field) after += b ? 1 : 0;
        EXPECT_EQ(before - after, c.cleared);
        // With a brick in the last cell the completion waits for it; without one it has already
        // run when Execute returns. Either way the total is 1 a second later.
        EXPECT_EQ(completions, c.lastCellHoldsABrick ? 0 : 1);
        f.t.RunFor(1);
        EXPECT_EQ(completions, 1);
    }
}

}  // namespace
}  // namespace septet
