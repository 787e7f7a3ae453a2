/*
 * Works out a tap purely on numbers: the merge collapses the group and settles the columns through
 * the normalize function set in the constructor, Refill fills the holes that remain, and HasMove
 * examines the result. The caller's board is changed in place, so a caller that needs the old
 * numbers passes a copy.
 */
#include "games/get11/get11_rules.h"

#include <algorithm>
#include <utility>

namespace septet {

Get11Rules::Get11Rules(Neighbours adjacent) {
    merge.adjacent = std::move(adjacent);
    merge.bricksToMerge = 2;
    merge.mergedNumber = [](int number, int) { return SaturatingAdd(number, 1); };
    merge.normalize = [](NumberField& field) { return Normalize(field); };
}

int Get11Rules::GetRandomNumber(const NumberField& board, Random& random) {
    int largest = 0;
    for (int v : board) largest = std::max(largest, v);
    return random.Range(1, std::clamp(largest, 4, 6));
}

// On an empty board the largest number is 0, clamped to 4; draws then run from 1 to 3 and cannot
// raise that limit, so no starting number exceeds 3.
void Get11Rules::SpawnStartingBricks(NumberField& board, Random& random) {
    for (int x = 0; x < board.width(); ++x)
        for (int y = 0; y < board.height(); ++y) board.At(x, y) = GetRandomNumber(board, random);
}

std::vector<Get11Rules::Spawn> Get11Rules::Refill(NumberField& board, Random& random) {
    std::vector<Spawn> spawns;
    for (int y = 0; y < board.height(); ++y)
        for (int x = 0; x < board.width(); ++x) {
            if (board.At(x, y) != 0) continue;
            int number = GetRandomNumber(board, random);
            board.At(x, y) = number;
            spawns.push_back({{x, y}, number});
        }
    return spawns;
}

Get11Rules::Tap Get11Rules::TapAt(NumberField& board, Coords cell, Random& random) const {
    Tap tap;
    if (!board.Contains(cell)) return tap;
    tap.merges = merge.Merge(board, {cell}, false, random);
    tap.refill = Refill(board, random);
    tap.gameOver = !HasMove(board);
    return tap;
}

bool Get11Rules::HasMove(const NumberField& board) const {
    for (int x = 0; x < board.width(); ++x)
        for (int y = 0; y < board.height(); ++y) {
            const int number = board.At(x, y);
            // Two empty cells side by side are equal zeros and must not count as a move.
            if (number == 0) continue;
            for (Coords n : merge.adjacent({x, y}))
                if (board.Contains(n) && board[n] == number) return true;
        }
    return false;
}

}  // namespace septet
