/*
 * Draws numbered figures and works out a whole drop on plain numbers. DropFigure places the offer,
 * has ResolveLines clear lines until none is complete, refills an empty tray and only then tests
 * for game over. ResolveLines and the preview in LinesCompletedBy both find lines through
 * GetBrickLines, but the preview works on a copy. A drop changes the caller's board and tray in
 * place.
 */
#include "games/make10/rules_make10.h"

#include <algorithm>

#include "platform/checked_math.h"

namespace septet {

// Walks the shape from its bottom row up, left to right, which is also the order of the returned
// numbers.
std::vector<int> RulesMake10::NumberFigure(const FigureShape& shape, Random& random) const {
    const int d0 = shape.rows, d1 = shape.cols;
    // Per cell (i from the bottom, j from the left): the running column sum and row sum.
    std::vector<std::pair<int, int>> sums((size_t)(d0 * d1), {0, 0});
    auto at = [&](int i, int j) -> std::pair<int, int>& { return sums[(size_t)(i * d1 + j)]; };
    std::vector<int> numbers;
    for (int i = 0; i < d0; ++i)
        for (int j = 0; j < d1; ++j) {
            const int g = i > 0 ? at(i - 1, j).first : 0;
            const int h = j > 0 ? at(i, j - 1).second : 0;
            // Shape rows count from the top, hence the flip. A gap passes both sums on, so bricks
            // beyond it still count those before it.
            if (shape.At(d0 - 1 - i, j) == 0) {
                at(i, j) = {g, h};
                continue;
            }
            // Keeps 1 free for each later cell of the column and row, and 1 more to stay below the
            // target. For a 1 × 3 figure with target 10 and maxValue 6, the first bound is 6;
            // after a 6 the next is 10 - 6 - 2 = 2, and after a 2 the last is 1, giving 9.
            const int bound = std::min({maxNumber - g - (d0 - i), maxNumber - h - (d1 - j), maxValue});
            // Settings that leave no room give the smallest number.
            const int number = bound < minValue ? minValue : random.Range(minValue, bound + 1);
            at(i, j) = {g + number, h + number};
            numbers.push_back(number);
        }
    return numbers;
}

// Numbers are drawn for the unturned shape; a quarter turn only swaps rows and columns, so the
// line sums stay the same.
FigureTrayValues RulesMake10::NewFigures(Random& random) const {
    FigureTrayValues tray((size_t)std::max(slots, 0));
    for (FigureOffer& offer : tray) {
        offer.shape = random.Range(0, (int)Shapes().size());
        offer.rotation = (float)(random.Range(0, 4) * 90);
        offer.values = NumberFigure(Shapes()[(size_t)offer.shape], random);
    }
    return tray;
}

// Empty cells are skipped, so 4, gap, 6 makes 10. The sum must match exactly: a line at 11 is not
// complete.
int RulesMake10::GetBrickLines(const NumberField& board, Coords cell, std::vector<Coords>& cells) const {
    int count = 0;
    std::vector<Coords> noted;
    int sum = 0;
    for (int x = 0; x < board.width(); ++x)
        if (int v = board.At(x, cell.y)) {
            sum = SaturatingAdd(sum, v);
            noted.push_back({x, cell.y});
        }
    if (sum == maxNumber) {
        cells.insert(cells.end(), noted.begin(), noted.end());
        ++count;
    }
    noted.clear();
    sum = 0;
    for (int y = 0; y < board.height(); ++y)
        if (int v = board.At(cell.x, y)) {
            sum = SaturatingAdd(sum, v);
            noted.push_back({cell.x, y});
        }
    if (sum == maxNumber) {
        cells.insert(cells.end(), noted.begin(), noted.end());
        ++count;
    }
    return count;
}

namespace {

// The straight way from a cell to the target along their shared row or column, both ends included.
std::vector<Coords> LinePath(Coords from, Coords to) {
    // Only one coordinate differs, so (1,4) to (3,4) gives (1,4), (2,4), (3,4).
    std::vector<Coords> path{from};
    Coords c = from;
    while (c != to) {
        if (c.x != to.x) c.x += to.x > c.x ? 1 : -1;
        else c.y += to.y > c.y ? 1 : -1;
        path.push_back(c);
    }
    return path;
}

}  // namespace

// Each merge empties at least its target, so the loop ends. The board is searched again after each
// one because clearing a row can lower a column from 13 to 10 and complete it.
std::vector<RulesMake10::Merge> RulesMake10::ResolveLines(NumberField& board, const std::vector<Coords>* placed) const {
    std::vector<Merge> merges;
    bool fromPlaced = placed != nullptr;
    for (;;) {
        std::vector<Coords> candidates;
        if (fromPlaced) {
            candidates = *placed;
        } else {
            for (int x = 0; x < board.width(); ++x)
                for (int y = 0; y < board.height(); ++y) candidates.push_back({x, y});
        }
        int best = 0;
        Coords target;
        std::vector<Coords> bestCells;
        for (Coords c : candidates) {
            if (!board.Contains(c) || board[c] == 0) continue;
            std::vector<Coords> cells;
            const int lines = GetBrickLines(board, c, cells);
            if (lines > best) {
                best = lines;
                target = c;
                bestCells = std::move(cells);
            }
        }
        if (best == 0) {
            // When no placed cell completes a line, the search widens to the whole board once
            // before giving up.
            if (fromPlaced) {
                fromPlaced = false;
                continue;
            }
            break;
        }
        Merge merge;
        merge.target = target;
        // Must be read before fromPlaced is reset below.
        merge.delayed = !fromPlaced;
        merge.lines = best;
        for (Coords c : bestCells) {
            // The target is listed twice when both its lines count, and it never travels.
            if (c == target || board[c] == 0) continue;
            merge.paths.push_back(LinePath(c, target));
        }
        for (Coords c : bestCells) board[c] = 0;
        merges.push_back(std::move(merge));
        fromPlaced = false;
    }
    return merges;
}

// A refused placement returns the default Drop, with placed false. Three bricks and one merge give
// 4 points and 1 coin.
RulesMake10::Drop RulesMake10::DropFigure(NumberField& board, FigureTrayValues& tray, int slot,
                                          const std::vector<Coords>& cells, Random& random) const {
    Drop drop;
    if (!PlaceOffer(board, tray, slot, cells)) return drop;
    drop.placed = true;
    drop.cells = cells;
    drop.merges = ResolveLines(board, &cells);
    drop.score = (int)cells.size() + (int)drop.merges.size();
    drop.coins = (int)drop.merges.size();
    // The refill comes before the game-over test, which has to judge the new figures on the board
    // the merges left.
    if (TrayIsEmpty(tray)) {
        tray = NewFigures(random);
        drop.newSet = true;
    }
    drop.gameOver = !AnyFigureFits(board, tray, Shapes());
    return drop;
}

// Returns nothing when a cell is taken or the counts differ. Only the first merges are previewed,
// not the chain they may set off.
std::vector<Coords> RulesMake10::LinesCompletedBy(const NumberField& board, const std::vector<Coords>& cells,
                                                  const std::vector<int>& values) const {
    if (!CellsAreFree(board, cells) || values.size() != cells.size()) return {};
    NumberField after = board;
    for (size_t i = 0; i < cells.size(); ++i) after[cells[i]] = values[i];
    std::vector<Coords> out;
    // Two bricks in one line both report it, so each cell is marked and listed once.
    std::vector<char> seen((size_t)(after.width() * after.height()), 0);
    for (Coords c : cells) {
        std::vector<Coords> line;
        GetBrickLines(after, c, line);
        for (Coords l : line) {
            char& s = seen[(size_t)(l.x * after.height() + l.y)];
            if (!s) out.push_back(l);
            s = 1;
        }
    }
    return out;
}

// Indexed by x, with 0 for an empty column; RowSums does the same by y.
std::vector<int> RulesMake10::ColumnSums(const NumberField& board) {
    std::vector<int> sums((size_t)board.width(), 0);
    for (int x = 0; x < board.width(); ++x)
        for (int y = 0; y < board.height(); ++y) sums[(size_t)x] = SaturatingAdd(sums[(size_t)x], board.At(x, y));
    return sums;
}

std::vector<int> RulesMake10::RowSums(const NumberField& board) {
    std::vector<int> sums((size_t)board.height(), 0);
    for (int y = 0; y < board.height(); ++y)
        for (int x = 0; x < board.width(); ++x) sums[(size_t)y] = SaturatingAdd(sums[(size_t)y], board.At(x, y));
    return sums;
}

}  // namespace septet
