/*
 * Decides a whole drop on plain slot values. Place fills the cell, clears a merged colour from the
 * board, then finds and scores lines, and draws the next set from what is left. The board is
 * changed in place while the Drop records each stage. Random draws happen in a fixed order, so the
 * same board, set and generator state give the same result; moving a draw would change the ones
 * after it.
 */
#include "games/rings/rings_rules.h"

#include <algorithm>

#include "framework/board/probabilities.h"
#include "platform/checked_math.h"

namespace septet {

namespace ring_slots {

bool CanMerge(const RingSlots& cell, const RingSlots& set) {
    for (size_t i = 0; i < cell.size(); ++i)
        if (set[i] != kEmpty && cell[i] != kEmpty) return false;
    return true;
}

int FreeStates(const RingSlots& cell) { return (int)std::count(cell.begin(), cell.end(), kEmpty); }

bool Holds(const RingSlots& cell, int color) {
    return color != kEmpty && std::find(cell.begin(), cell.end(), color) != cell.end();
}

std::vector<int> Colors(const RingSlots& cell) {
    std::vector<int> colors;
    for (int v : cell)
        if (v != kEmpty) colors.push_back(v);
    return colors;
}

int OneColor(const RingSlots& cell) {
    if (!IsFull(cell)) return kEmpty;
    return cell[1] == cell[0] && cell[2] == cell[0] ? cell[0] : kEmpty;
}

int ClearColor(RingSlots& cell, int color) {
    int cleared = 0;
    for (int& v : cell)
        if (v == color && v != kEmpty) {
            v = kEmpty;
            ++cleared;
        }
    return cleared;
}

}  // namespace ring_slots

using namespace ring_slots;

// k is the index of the last threshold reached, or -1 for none, so k + 1 counts those reached.
// With thresholds {100, 300} and three starting colours, score 50 gives 3 and score 300 gives 1 +
// 3 + 1 = 5, before the clamp to colorsCount.
int RingsRules::ColorsInPlay(int score) const {
    int k = -1;
    for (int i = 0; i < (int)scoresForUpgrade.size(); ++i)
        if (score >= scoresForUpgrade[(size_t)i]) k = i;
    return std::clamp(k + startColorsCount + 1, 0, colorsCount);
}

int RingsRules::MaxRingsCount(const RingField& board) {
    int most = 0;
    for (const RingSlots& cell : board) most = std::max(most, FreeStates(cell));
    return std::min(most, kMaxRingsToSpawn);
}

RingSlots RingsRules::DrawSet(const RingField& board, int colorsInPlay, Random& random) const {
    const int maxRings = MaxRingsCount(board);
    // Holds one less than the number of rings to place: 0 means one ring, 1 means two. The upper
    // bound is excluded, so two free slots give 0 or 1 and a single free slot skips the draw.
    int ringsCount = maxRings > 1 ? random.Range(0, maxRings) : 0;
    auto candidatesFor = [&board](int count) {
        std::vector<RingSlots> found;
        for (const RingSlots& cell : board)
            if (FreeStates(cell) - 1 >= count) found.push_back(cell);
        return found;
    };
    std::vector<RingSlots> candidates = candidatesFor(ringsCount);
    if (ringsCount > 0 && candidates.empty()) candidates = candidatesFor(--ringsCount);

    // Stands in when the board is full. The 1 merely marks the small slot as taken, leaving slots
    // 0 and 1 free.
    RingSlots pattern{kEmpty, kEmpty, 1};
    // Taking the free slots from one real cell guarantees that the set fits there. A cell {-1, 5,
    // -1} allows the big and small sizes.
    if (maxRings > 0 && !candidates.empty()) pattern = candidates[(size_t)random.Range(0, (int)candidates.size())];
    std::vector<int> free;
    for (int i = 0; i < 3; ++i)
        if (pattern[(size_t)i] == kEmpty) free.push_back(i);

    std::vector<int> colors;
    std::vector<float> weights;
    for (int c = 0; c < colorsInPlay; ++c) {
        colors.push_back(c);
        weights.push_back(c < (int)colorsProbabilities.size() ? colorsProbabilities[(size_t)c] : 1.0f);
    }
    RingSlots set = kNone;
    // Stops early when colours or slots run out: with one colour in play, a two-ring draw yields
    // one ring, and with none the set stays empty.
    for (int n = 0; n <= ringsCount && !free.empty() && !colors.empty(); ++n) {
        const size_t j = (size_t)random.Range(0, (int)free.size());
        const int color = Probabilities::GetRandomValue(colors, weights, random);
        set[(size_t)free[j]] = color;
        // The drawn colour is looked up by value so that it and its weight leave together, keeping
        // both lists aligned. Removing it keeps the two rings different.
        const auto at = std::find(colors.begin(), colors.end(), color) - colors.begin();
        weights.erase(weights.begin() + at);
        colors.erase(colors.begin() + at);
        free.erase(free.begin() + (long)j);
    }
    return set;
}

std::vector<RingsRules::Line> RingsRules::FindLines(const RingField& board) {
    std::vector<Line> lines;
    auto check = [&board, &lines](std::vector<Coords> cells) {
        Line line;
        // A colour running through the line must be in its first cell, so only that cell's colours
        // are tried. Colors can repeat one, hence the skip for those already listed.
        for (int c : Colors(board[cells.front()])) {
            if (std::find(line.colors.begin(), line.colors.end(), c) != line.colors.end()) continue;
            bool everywhere = true;
            for (Coords cell : cells) everywhere = everywhere && Holds(board[cell], c);
            if (everywhere) line.colors.push_back(c);
        }
        if (line.colors.empty()) return;
        line.cells = std::move(cells);
        lines.push_back(std::move(line));
    };
    const int w = board.width(), h = board.height();
    for (int x = 0; x < w; ++x) {
        std::vector<Coords> cells;
        for (int y = 0; y < h; ++y) cells.push_back({x, y});
        check(std::move(cells));
    }
    for (int y = 0; y < h; ++y) {
        std::vector<Coords> cells;
        for (int x = 0; x < w; ++x) cells.push_back({x, y});
        check(std::move(cells));
    }
    // Diagonals exist only on a square board. On 3 by 3 the second one is (0,2), (1,1), (2,0).
    if (w == h) {
        std::vector<Coords> main, anti;
        for (int k = 0; k < w; ++k) {
            main.push_back({k, k});
            anti.push_back({k, h - 1 - k});
        }
        check(std::move(main));
        check(std::move(anti));
    }
    return lines;
}

// Suppose a column and a row share a cell and each cell holds one ring of colour 4. The column
// clears 3, the row finds 2 left, and the total is (3 + 2) * 2 = 10.
int RingsRules::ScoreLines(RingField& board, const std::vector<Line>& lines) {
    int total = 0;
    for (const Line& line : lines)
        for (int c : line.colors)
            for (Coords cell : line.cells) total = SaturatingAdd(total, ClearColor(board[cell], c));
    return SaturatingMul(total, (int)lines.size());
}

std::vector<Coords> RingsRules::ClearColorEverywhere(RingField& board, int color) {
    std::vector<Coords> cells;
    for (int x = 0; x < board.width(); ++x)
        for (int y = 0; y < board.height(); ++y)
            if (ClearColor(board.At(x, y), color) > 0) cells.push_back({x, y});
    return cells;
}

bool RingsRules::IsBoardFull(const RingField& board) {
    for (const RingSlots& cell : board)
        if (!IsFull(cell)) return false;
    return true;
}

RingsRules::Drop RingsRules::Place(RingField& board, Coords cell, const RingSlots& set, int score, int colorsInPlay,
                                   Random& random) const {
    Drop drop;
    drop.cell = cell;
    drop.score = score;
    drop.colorsInPlay = colorsInPlay;
    // A refused drop returns before any random draw, with the score and colours as passed in.
    if (!board.Contains(cell) || !CanMerge(board[cell], set)) return drop;
    drop.placed = true;
    RingSlots& target = board[cell];
    for (size_t i = 0; i < 3; ++i)
        if (set[i] != kEmpty) target[i] = set[i];

    // The merge runs before the line search, so its rings score nothing. It also empties the
    // dropped cell, which then cannot be part of a line.
    if (const int one = OneColor(target); one != kEmpty) {
        drop.mergedColor = one;
        drop.mergedCells = ClearColorEverywhere(board, one);
        drop.mergeCoin = random.Range(0.0f, 1.0f) < coinProbability;
    }
    drop.lines = FindLines(board);
    if (!drop.lines.empty()) {
        drop.lineScore = ScoreLines(board, drop.lines);
        drop.score = SaturatingAdd(score, drop.lineScore);
        // Recomputed only when lines scored; otherwise the caller's count stands.
        drop.colorsInPlay = ColorsInPlay(drop.score);
        drop.lineCoin = random.Range(0.0f, 1.0f) < coinProbability;
    }
    // Drawn after the clears, so the set can use freed slots and a colour unlocked by this drop.
    drop.nextSet = DrawSet(board, drop.colorsInPlay, random);
    drop.gameOver = IsBoardFull(board);
    return drop;
}

}  // namespace septet
