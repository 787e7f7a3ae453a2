/*
 * Decides spawning, shifting and landing on a plain number grid where 0 is an empty cell and row 0
 * is the bottom. The controlled brick stays outside the grid until Land writes it in, so the
 * movement checks look at the cells around it. Only SpawnStartingBricks and Land change the board.
 */
#include "games/falling/falling_rules.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace septet {

FallingRules::FallingRules(Neighbours adjacent) {
    merge.adjacent = std::move(adjacent);
    merge.bricksToMerge = 2;
    merge.mergedNumber = [](int number, int groupSize) { return SaturatingMul(number, MergeFactor(groupSize)); };
    merge.normalize = [](NumberField& field) { return Normalize(field); };
}

int FallingRules::GetRandomNumber(Random& random) { return 1 << random.Range(1, 5); }

int FallingRules::GetColorIndex(int number) {
    if (number <= 2) return 0;
    return (int)std::lround(std::log2((double)number)) - 1;
}

int FallingRules::MergeFactor(int groupSize) {
    if (groupSize <= 1) return 1;
    // Size 6: lower stops at 4, upper is 8, both are 2 away, and the strict comparison picks 8.
    // Size 5 is 1 from 4 and 3 from 8, so it gives 4.
    int lower = 1;
    while (lower <= groupSize / 2) lower *= 2;  // the largest power of two not above the size
    if (lower == groupSize) return lower;
    const int upper = lower * 2;
    return groupSize - lower < upper - groupSize ? lower : upper;
}

bool FallingRules::IsBrickNumber(int number) { return number >= 2 && (number & (number - 1)) == 0; }

int FallingRules::SpawnStartingBricks(NumberField& board, Random& random) {
    const int current = GetRandomNumber(random);
    std::vector<int> numbers;
    // The exponent stops at 30 because 1 << 31 does not fit a positive int; on a wider board the
    // columns left over stay empty.
    for (int i = 1; i <= board.width() && i < 31; ++i) numbers.push_back(1 << i);
    for (int x = 0; x < board.width() && !numbers.empty(); ++x) {
        int index = random.Range(0, (int)numbers.size());
        board.At(x, 0) = numbers[(size_t)index];
        numbers.erase(numbers.begin() + index);
    }
    return current;
}

bool FallingRules::CanDescend(const NumberField& board, Coords cell) {
    return cell.y > 0 && board.Contains({cell.x, cell.y - 1}) && board.At(cell.x, cell.y - 1) == 0;
}

int FallingRules::ShiftTarget(const NumberField& board, Coords cell, int column) {
    if (!board.Contains({column, cell.y}) || board.At(column, cell.y) != 0) return cell.x;
    return column;
}

int FallingRules::TapTarget(const NumberField& board, Coords cell, int column) {
    if (column < 0 || column >= board.width() || column == cell.x) return cell.x;
    const int step = column > cell.x ? 1 : -1;
    // Needs no bounds check: the target is on the board and differs from the start, so the walk
    // meets it or a brick first.
    for (int x = cell.x + step;; x += step) {
        if (board.At(x, cell.y) != 0) return cell.x;
        if (x == column) return column;
    }
}

FallingRules::Landing FallingRules::Land(NumberField& board, Coords cell, int number, int next, Random& random) const {
    Landing landing;
    landing.cell = cell;
    landing.number = number;
    board[cell] = number;
    // The spawn cell is tested after the whole chain, so a brick that lands in it does not end the
    // game if its merges free the cell.
    landing.merges = merge.Merge(board, {cell}, true, random);
    if (board[SpawnCell(board)] != 0) {
        landing.gameOver = true;
        return landing;
    }
    landing.newCurrent = next;
    landing.newNext = GetRandomNumber(random);
    return landing;
}

}  // namespace septet
