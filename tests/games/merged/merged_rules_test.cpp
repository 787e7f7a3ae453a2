// The merged game's rules on plain numbers: what a drop merges, in which order, what blows up, and
// which pieces come next.
#include "games/merged/merged_rules.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

#include "framework/board/grid_neighbours.h"
#include "platform/random.h"

namespace septet {
namespace {

// Checks the rules without views, time or input: DropPiece changes a NumberField in place and
// returns a Drop that tells what happened, step by step. Boards are built from sparse maps by
// Board and compared whole, so a stray brick fails a case as surely as a missing one. Random draws
// come from a SeededRandom with a fixed seed, which keeps every run the same. The cases cover
// merging and its order, the blast of an 8, drawing pieces, the end of the game and refused drops.
constexpr int kSize = 5;

// Two neighbourhoods are handed in. The first serves for merging and for pairs lying side by side,
// while the second adds the diagonals and serves for the blast. bricksToMerge is the smallest
// group that merges, counting the dropped brick.
MergedRules Rules(int bricksToMerge = 3) {
    return MergedRules::Make(
        bricksToMerge, 2, 0, [](Coords c) { return DefaultAdjacentCoords(c, kSize, kSize); },
        [](Coords c) {
            // The diagonals are bounds-checked here because they are computed by hand. A corner
            // such as (0,0) gains only (1,1).
            std::vector<Coords> out = DefaultAdjacentCoords(c, kSize, kSize);
            for (Coords d : {Coords{c.x - 1, c.y + 1}, Coords{c.x + 1, c.y + 1}, Coords{c.x - 1, c.y - 1},
                             Coords{c.x + 1, c.y - 1}})
                if (d.x >= 0 && d.y >= 0 && d.x < kSize && d.y < kSize) out.push_back(d);
            return out;
        });
}

// Cells not named in the map stay 0, which means free.
NumberField Board(const std::map<std::pair<int, int>, int>& cells) {
    NumberField board(kSize, kSize);
    for (auto& [c, n] : cells) board.At(c.first, c.second) = n;
    return board;
}

int Bricks(const NumberField& board) {
    return (int)std::count_if(board.begin(), board.end(), [](int n) { return n != 0; });
}

TEST(MergedRules, ThreeBesideTwoConnectedThreesLeavesAFourWhereTheNewOneLanded) {
    // The 3s at (2,0) and (3,0); a 3 dropped at (1,0). The far one travels through (2,0).
    NumberField board = Board({{{2, 0}, 3}, {{3, 0}, 3}});
    SeededRandom random(1);
    MergedRules::Drop drop = Rules().DropPiece(board, {3}, {{1, 0}}, random);
    EXPECT_EQ(board.At(1, 0), 4);
    EXPECT_EQ(Bricks(board), 1);
    EXPECT_EQ(drop.score, 4);
    ASSERT_EQ(drop.merged.size(), 1u);
    ASSERT_EQ(drop.merged[0].merges.steps.size(), 1u);
    const MergeGroup& group = drop.merged[0].merges.steps[0].groups[0];
    EXPECT_EQ(group.target, (Coords{1, 0}));
    EXPECT_EQ(group.number, 3);
    EXPECT_EQ(group.newNumber, 4);
    // Each path starts at an absorbed brick's cell and ends at the target, naming every cell
    // between. The brick that landed does not move, so two paths describe a group of three.
    EXPECT_EQ(group.paths, (std::vector<std::vector<Coords>>{{{2, 0}, {1, 0}}, {{3, 0}, {2, 0}, {1, 0}}}));
    EXPECT_TRUE(group.destroyed.empty());
}

TEST(MergedRules, DropsMergeAndChainAsTheirBoardsSay) {
    struct Case {
        const char* what;
        std::map<std::pair<int, int>, int> board;
        std::vector<int> piece;
        std::vector<Coords> cells;
        std::map<std::pair<int, int>, int> after;
        int score;
        std::vector<int> mergedNumbers;  // the placed bricks that merged, in the order they did
    };
    // Each merge scores the number it makes, whatever the group's size: five 2s give 3, not more.
    // The 2-5 piece is listed as {5, 2} to show that the lower number goes first, not the first
    // listed. In the last case the 2 grows to 3 at (1,0), joins the 3s at (2,0) and (2,1) into a
    // 4, and so the piece's own 3 never has a turn.
    const Case cases[] = {
        {"two alone do not merge", {{{2, 0}, 3}}, {3}, {{1, 0}}, {{{1, 0}, 3}, {{2, 0}, 3}}, 0, {}},
        {"the grown 4 meets two 4s and makes a 5 in the same cell",
         {{{2, 0}, 3}, {{3, 0}, 3}, {{1, 1}, 4}, {{1, 2}, 4}}, {3}, {{1, 0}}, {{{1, 0}, 5}}, 4 + 5, {3}},
        {"a group of five still makes one brick one higher",
         {{{1, 0}, 2}, {{2, 0}, 2}, {{3, 0}, 2}, {{4, 0}, 2}}, {2}, {{0, 0}}, {{{0, 0}, 3}}, 3, {2}},
        {"a 2-5 piece merges its 2 first, then its 5",
         {{{0, 0}, 2}, {{0, 1}, 2}, {{3, 0}, 5}, {{4, 0}, 5}}, {5, 2}, {{2, 0}, {1, 0}},
         {{{1, 0}, 3}, {{2, 0}, 6}}, 3 + 6, {2, 5}},
        {"the 2's chain swallows the piece's 3 before its turn comes",
         {{{0, 0}, 2}, {{0, 1}, 2}, {{2, 1}, 3}}, {2, 3}, {{1, 0}, {2, 0}}, {{{1, 0}, 4}}, 3 + 4, {2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        NumberField board = Board(c.board);
        SeededRandom random(3);
        MergedRules::Drop drop = Rules().DropPiece(board, c.piece, c.cells, random);
        EXPECT_EQ(board, Board(c.after));
        EXPECT_EQ(drop.score, c.score);
        std::vector<int> merged;
        for (auto& m : drop.merged) merged.push_back(m.number);
        EXPECT_EQ(merged, c.mergedNumbers);
        // The cells stay as they were given, even when one of the placed bricks was swallowed by
        // the other's chain.
        EXPECT_EQ(drop.cells, c.cells);
    }
}

TEST(MergedRules, ThreeSevensMakeAnEightThatBlowsUpWithEverythingAroundIt) {
    // A 6 dropped at (1,1) beside two 6s grows to 7 and meets two 7s: the 8 goes with its eight
    // neighbours; the 1 at (3,3), two cells away, stays.
    NumberField board = Board({{{1, 2}, 6}, {{1, 3}, 6}, {{0, 1}, 7}, {{0, 0}, 7}, {{2, 2}, 1}, {{2, 0}, 2},
                               {{1, 0}, 3}, {{3, 3}, 1}});
    SeededRandom random(5);
    MergedRules::Drop drop = Rules().DropPiece(board, {6}, {{1, 1}}, random);
    EXPECT_EQ(board, Board({{{3, 3}, 1}}));
    EXPECT_EQ(drop.score, 7 + 8);
    ASSERT_EQ(drop.merged.size(), 1u);
    const auto& steps = drop.merged[0].merges.steps;
    // One step for each link: the 6s make a 7, then the 7s make the 8.
    ASSERT_EQ(steps.size(), 2u);
    const MergeGroup& eight = steps[1].groups[0];
    EXPECT_EQ(eight.newNumber, 8);
    ASSERT_FALSE(eight.destroyed.empty());
    // The blown-up brick's own cell comes first. The order of the rest is left open, which is why
    // they are sorted before comparing.
    EXPECT_EQ(eight.destroyed.front(), (Coords{1, 1}));
    std::vector<std::pair<int, int>> around;
    for (size_t i = 1; i < eight.destroyed.size(); ++i) around.push_back({eight.destroyed[i].x, eight.destroyed[i].y});
    std::sort(around.begin(), around.end());
    // Of the eight cells around (1,1), only three are listed. The 7s at (0,0) and (0,1) went into
    // the merge, the 6 at (1,2) went in the step before, and (0,2) and (2,1) were empty.
    EXPECT_EQ(around, (std::vector<std::pair<int, int>>{{1, 0}, {2, 0}, {2, 2}}));
}

TEST(MergedRules, PiecesHoldDifferentNumbersFromOneToSixAndPairsOnlyWhereTheyFit) {
    MergedRules rules = Rules();
    SeededRandom random(11);
    NumberField empty(kSize, kSize);
    std::set<int> seen;
    int pairs = 0;
    for (int i = 0; i < 2000; ++i) {
        std::vector<int> piece = rules.NewPiece(empty, random);
        ASSERT_GE(piece.size(), 1u);
        ASSERT_LE(piece.size(), 2u);
        for (int n : piece) {
            ASSERT_GE(n, 1);
            ASSERT_LE(n, 6);
            seen.insert(n);
        }
        if (piece.size() == 2) {
            ++pairs;
            ASSERT_NE(piece[0], piece[1]);
        }
    }
    EXPECT_EQ(seen, (std::set<int>{1, 2, 3, 4, 5, 6}));
    // Where a pair fits, about half the pieces are pairs: near 1000 of 2000. A fair coin strays by
    // about 22, so 200 either way is a wide margin.
    EXPECT_GT(pairs, 800);
    EXPECT_LT(pairs, 1200);

    // A chequered board: empty cells, but none beside another.
    NumberField chequered(kSize, kSize);
    for (int x = 0; x < kSize; ++x)
        for (int y = 0; y < kSize; ++y) chequered.At(x, y) = (x + y) % 2 ? 1 + (x % 2) : 0;
    // CanPlace asks whether a piece of that many bricks fits anywhere. NewPiece must agree with
    // it, so no pair is drawn here.
    EXPECT_FALSE(rules.CanPlace(chequered, 2));
    EXPECT_TRUE(rules.CanPlace(chequered, 1));
    for (int i = 0; i < 200; ++i) ASSERT_EQ(rules.NewPiece(chequered, random).size(), 1u);
}

TEST(MergedRules, ADropThatFillsTheLastCellEndsTheGame) {
    NumberField board(kSize, kSize);
    for (int x = 0; x < kSize; ++x)
        for (int y = 0; y < kSize; ++y) board.At(x, y) = 1 + (x + 2 * y) % 5;  // no two neighbours equal
    board.At(4, 4) = 0;
    SeededRandom random(2);
    MergedRules rules = Rules(6);  // nothing merges
    MergedRules::Drop drop = rules.DropPiece(board, {6}, {{4, 4}}, random);
    EXPECT_TRUE(drop.gameOver);
    // A next piece is drawn even when the game is over.
    EXPECT_EQ(drop.nextPiece.size(), 1u);

    // One cell left free after the drop: not over, and the next piece has one brick.
    board.At(4, 4) = 0;
    // With (0,0) free too, the drop at (4,4) leaves one free cell. The end is judged after the
    // brick is placed, and a lone cell has no room for a pair.
    board.At(0, 0) = 0;
    drop = rules.DropPiece(board, {6}, {{4, 4}}, random);
    EXPECT_FALSE(drop.gameOver);
    EXPECT_EQ(drop.nextPiece.size(), 1u);
}

TEST(MergedRules, PiecesGoOnlyOnFreeNeighbouringCellsInsideTheBoard) {
    MergedRules rules = Rules();
    NumberField board = Board({{{2, 2}, 4}});
    struct Case {
        std::vector<int> piece;
        std::vector<Coords> cells;
        bool fits;
    };
    // Every cell must be free and on the board, there must be one cell for each brick, and a
    // pair's cells must touch. An empty piece is refused although its counts agree.
    const Case cases[] = {
        {{1}, {{0, 0}}, true},
        {{1, 2}, {{0, 0}, {1, 0}}, true},
        {{1, 2}, {{0, 0}, {0, 1}}, true},
        {{1}, {{2, 2}}, false},                 // over a brick
        {{1, 2}, {{1, 2}, {2, 2}}, false},      // half over a brick
        {{1, 2}, {{4, 0}, {5, 0}}, false},      // half off the board
        {{1, 2}, {{0, 0}, {2, 0}}, false},      // not neighbours
        {{1, 2}, {{0, 0}}, false},              // a cell short
        {{}, {}, false},
    };
    for (const Case& c : cases) {
        // DropPiece writes to the board it is given, so each case gets a copy and starts from the
        // same single brick.
        NumberField copy = board;
        SeededRandom random(1);
        EXPECT_EQ(rules.Fits(board, c.piece, c.cells), c.fits);
        MergedRules::Drop drop = rules.DropPiece(copy, c.piece, c.cells, random);
        if (!c.fits) {
            // A refused drop leaves the board untouched, and its empty cells list is how a caller
            // can tell.
            EXPECT_EQ(copy, board);
            EXPECT_TRUE(drop.cells.empty());
        }
    }
}

}  // namespace
}  // namespace septet
