// The rings rules on plain values: colours in play, the sets drawn, lines and their scores, the colour
// merge and the end of the game.
#include <gtest/gtest.h>

#include <algorithm>

#include "games/rings/rings_rules.h"

namespace septet {
namespace {

RingsRules DefaultRules() {
    RingsRules rules;
    rules.colorsProbabilities.assign(8, 1.0f);
    return rules;
}

RingField Board(std::initializer_list<std::pair<Coords, RingSlots>> cells) {
    RingField board(3, 3, ring_slots::kNone);
    for (const auto& [c, slots] : cells) board[c] = slots;
    return board;
}

TEST(RingsRules, ColoursInPlayGrowWithTheScore) {
    RingsRules rules = DefaultRules();
    rules.scoresForUpgrade = {100, 300};
    struct Case {
        int score, colors;
    };
    for (Case c : {Case{0, 3}, Case{99, 3}, Case{100, 4}, Case{299, 4}, Case{300, 5}, Case{1000000, 5}})
        EXPECT_EQ(rules.ColorsInPlay(c.score), c.colors) << c.score;
    rules.scoresForUpgrade = {0, 10, 20, 30, 40, 50, 60};
    EXPECT_EQ(rules.ColorsInPlay(0), 4);  // a threshold of 0 counts from the start
    EXPECT_EQ(rules.ColorsInPlay(60), 8);  // never beyond colorsCount
    rules.scoresForUpgrade = {};
    EXPECT_EQ(rules.ColorsInPlay(500), 3);
}

// Many draws on many boards: one or two rings, two only where a cell has two free slots, of different
// colours in play, and always fitting some cell.
TEST(RingsRules, EverySetFitsSomeCellAndHoldsDifferentColours) {
    RingsRules rules = DefaultRules();
    SeededRandom random(42);
    int twos = 0;
    for (int round = 0; round < 3000; ++round) {
        RingField board(3, 3, ring_slots::kNone);
        for (RingSlots& cell : board)
            for (int& v : cell) v = random.Range(0, 3) == 0 ? -1 : random.Range(0, 5);
        const int colors = 3 + round % 4;
        const RingSlots set = rules.DrawSet(board, colors, random);
        const std::vector<int> rings = ring_slots::Colors(set);
        ASSERT_GE(rings.size(), 1u);
        ASSERT_LE(rings.size(), 2u);
        for (int c : rings) ASSERT_LT(c, colors);
        if (rings.size() == 2) {
            ++twos;
            ASSERT_NE(rings[0], rings[1]);
            ASSERT_GE(RingsRules::MaxRingsCount(board), 2);
        }
        if (RingsRules::IsBoardFull(board)) {
            ASSERT_EQ(set[2], -1);
            continue;
        }
        ASSERT_TRUE(std::any_of(board.begin(), board.end(), [&](const RingSlots& c) { return ring_slots::CanMerge(c, set); }));
    }
    EXPECT_GT(twos, 300);
}

TEST(RingsRules, LinesScoreTheirRingsTimesTheNumberOfLines) {
    // One column of colour 2: 3 rings x 1 line.
    RingField column = Board({{{0, 0}, {2, -1, -1}}, {{0, 1}, {-1, 2, -1}}, {{0, 2}, {-1, -1, 2}}});
    auto lines = RingsRules::FindLines(column);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].colors, std::vector<int>{2});
    EXPECT_EQ(RingsRules::ScoreLines(column, lines), 3);
    for (const RingSlots& c : column) EXPECT_EQ(c, ring_slots::kNone);

    // A column and a row crossing at (1, 1): the shared cell counts in the first only, (3 + 2) x 2.
    RingField cross = Board({{{1, 0}, {2, -1, -1}}, {{1, 1}, {-1, 2, -1}}, {{1, 2}, {2, -1, -1}},
                             {{0, 1}, {-1, -1, 2}}, {{2, 1}, {2, -1, 5}}});
    lines = RingsRules::FindLines(cross);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(RingsRules::ScoreLines(cross, lines), 10);
    EXPECT_EQ(cross.At(2, 1), (RingSlots{-1, -1, 5}));

    // A colour held twice in a cell counts both rings; a colour missing from one cell makes no line.
    RingField twice = Board({{{0, 0}, {3, 3, -1}}, {{1, 1}, {3, -1, 1}}, {{2, 2}, {-1, 3, -1}}, {{0, 2}, {1, -1, -1}}});
    lines = RingsRules::FindLines(twice);
    ASSERT_EQ(lines.size(), 1u);  // the main diagonal
    EXPECT_EQ(lines[0].cells, (std::vector<Coords>{{0, 0}, {1, 1}, {2, 2}}));
    EXPECT_EQ(lines[0].colors, std::vector<int>{3});  // listed once
    EXPECT_EQ(RingsRules::ScoreLines(twice, lines), 4);

    // The anti-diagonal starts at the top left.
    RingField anti = Board({{{0, 2}, {6, -1, -1}}, {{1, 1}, {-1, 6, -1}}, {{2, 0}, {-1, -1, 6}}});
    lines = RingsRules::FindLines(anti);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].cells.front(), (Coords{0, 2}));
    EXPECT_TRUE(RingsRules::FindLines(RingField(3, 3, ring_slots::kNone)).empty());
}

TEST(RingsRules, ACellFullOfOneColourClearsThatColourEverywhereAndScoresNothing) {
    RingsRules rules = DefaultRules();
    rules.coinProbability = 0;
    RingField board = Board({{{2, 2}, {4, 4, -1}}, {{0, 0}, {4, -1, 1}}, {{1, 0}, {-1, -1, 4}}, {{0, 1}, {2, -1, -1}}});
    SeededRandom random(1);
    const auto drop = rules.Place(board, {2, 2}, {-1, -1, 4}, 17, 5, random);
    ASSERT_TRUE(drop.placed);
    EXPECT_EQ(drop.mergedColor, 4);
    EXPECT_EQ(drop.mergedCells, (std::vector<Coords>{{0, 0}, {1, 0}, {2, 2}}));
    EXPECT_EQ(drop.score, 17);
    EXPECT_TRUE(drop.lines.empty());
    for (const RingSlots& c : board) EXPECT_FALSE(ring_slots::Holds(c, 4));
    EXPECT_EQ(board.At(0, 0), (RingSlots{-1, -1, 1}));
    EXPECT_EQ(board.At(0, 1), (RingSlots{2, -1, -1}));
}

TEST(RingsRules, ADropIntoATakenSlotChangesNothingAndTheLastFreeSlotEndsTheGame) {
    RingsRules rules = DefaultRules();
    SeededRandom random(3);
    // Cell k = x * 3 + y holds [k, k, k + 4] (mod 8), and (2, 2) [5, 5, -1]: no colour runs through any
    // line, and the small slot of (2, 2) is the last one free.
    RingField board(3, 3, ring_slots::kNone);
    for (int k = 0; k < 9; ++k) board.At(k / 3, k % 3) = {k % 8, k % 8, (k + 4) % 8};
    board.At(2, 2) = {5, 5, -1};
    const RingField before = board;
    EXPECT_FALSE(rules.Place(board, {2, 2}, {1, -1, -1}, 0, 8, random).placed);
    EXPECT_FALSE(rules.Place(board, {3, 0}, {-1, -1, 1}, 0, 8, random).placed);
    EXPECT_EQ(board, before);
    const auto drop = rules.Place(board, {2, 2}, {-1, -1, 1}, 0, 8, random);
    ASSERT_TRUE(drop.placed);
    EXPECT_TRUE(drop.lines.empty());
    EXPECT_EQ(drop.mergedColor, -1);
    EXPECT_TRUE(drop.gameOver);
    // A full board still offers a set: one ring in the big or middle slot.
    EXPECT_EQ(drop.nextSet[2], -1);
    EXPECT_EQ(ring_slots::Colors(drop.nextSet).size(), 1u);
}

}  // namespace
}  // namespace septet
