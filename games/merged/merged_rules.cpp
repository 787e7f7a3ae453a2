/*
 * Decides a drop from start to finish on a board of plain numbers, without views. Make fills in
 * the general merge rules with this game's growth and blast, and DropPiece then uses Fits, the
 * merge pass and NewPiece in that order. All randomness comes from the source passed in, so equal
 * inputs and an equal random state give the same drop.
 */
#include "games/merged/merged_rules.h"

#include <algorithm>
#include <numeric>

namespace septet {

MergedRules MergedRules::Make(int bricksToMerge, int nextBrickMaxCount, float coinProbability, Neighbours adjacent,
                              Neighbours around) {
    MergedRules rules;
    rules.merge.bricksToMerge = bricksToMerge;
    rules.merge.coinProbability = coinProbability;
    rules.merge.adjacent = std::move(adjacent);
    rules.merge.mergedNumber = [](int number, int) { return SaturatingAdd(number, 1); };
    rules.around = std::move(around);
    // An empty list means that nothing blows up. Merged 7s give 8, which is past the highest, so
    // the target and the cells around it are destroyed. The callback holds its own copy of around,
    // so it stays valid when the rules are copied or moved.
    rules.merge.destroys = [around = rules.around](Coords target, int newNumber) {
        std::vector<Coords> cells;
        if (newNumber <= kMaxNumber) return cells;
        cells.push_back(target);
        for (Coords c : around(target)) cells.push_back(c);
        return cells;
    };
    rules.nextBrickMaxCount = nextBrickMaxCount;
    return rules;
}

// Range leaves out its upper end, so a 7 comes only from merging.
int MergedRules::GetRandomNumber(Random& random) { return random.Range(1, kMaxNumber); }

bool MergedRules::CanPlaceAt(const NumberField& board, Coords cell, int bricks) const {
    if (!board.Contains(cell) || board[cell] != 0) return false;
    if (bricks == 1) return true;
    for (Coords n : merge.adjacent(cell))
        if (board.Contains(n) && board[n] == 0) return true;
    return false;
}

bool MergedRules::CanPlace(const NumberField& board, int bricks) const {
    for (int x = 0; x < board.width(); ++x)
        for (int y = 0; y < board.height(); ++y)
            if (CanPlaceAt(board, {x, y}, bricks)) return true;
    return false;
}

std::vector<int> MergedRules::NewPiece(const NumberField& board, Random& random) const {
    // A setting of 2 draws 1 or 2, and a setting below 1 still gives one brick.
    int count = random.Range(1, std::max(nextBrickMaxCount, 1) + 1);
    if (count > 1 && !CanPlace(board, count)) --count;
    std::vector<int> piece;
    for (int i = 0; i < count; ++i) {
        // The redraw ends because a piece holds at most two bricks and there are six numbers to
        // choose from.
        int number = GetRandomNumber(random);
        while (std::find(piece.begin(), piece.end(), number) != piece.end()) number = GetRandomNumber(random);
        piece.push_back(number);
    }
    return piece;
}

bool MergedRules::Fits(const NumberField& board, const std::vector<int>& piece, const std::vector<Coords>& cells) const {
    if (piece.empty() || cells.size() != piece.size()) return false;
    for (size_t i = 0; i < cells.size(); ++i) {
        if (!board.Contains(cells[i]) || board[cells[i]] != 0) return false;
        // Each cell is compared with those before it, since two bricks on one cell would both pass
        // the empty test.
        for (size_t j = 0; j < i; ++j)
            if (cells[j] == cells[i]) return false;
    }
    if (cells.size() == 2) {
        std::vector<Coords> n = merge.adjacent(cells[0]);
        if (std::find(n.begin(), n.end(), cells[1]) == n.end()) return false;
    }
    return true;
}

MergedRules::Drop MergedRules::DropPiece(NumberField& board, const std::vector<int>& piece,
                                         const std::vector<Coords>& cells, Random& random) const {
    Drop drop;
    // Returns before the random source is used, so a refused drop does not affect later draws.
    if (!Fits(board, piece, cells)) return drop;
    drop.cells = cells;
    // All the bricks are placed before any merging, so the first chain can take in the second
    // brick. With {2, 3}, the 2 may merge into a 3, join the placed 3 and one more, and become a
    // 4. The second cell is then empty, no longer matches its 3, and is skipped.
    for (size_t i = 0; i < cells.size(); ++i) board[cells[i]] = piece[i];

    // Smallest number first; the bricks of one piece always differ.
    std::vector<size_t> order(piece.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return piece[a] < piece[b]; });
    for (size_t i : order) {
        // A brick an earlier chain swallowed or blew up is skipped.
        if (board[cells[i]] != piece[i]) continue;
        // A group that is too small leaves no entry in merged, so the playback has nothing to show
        // for that brick.
        if ((int)merge.GroupAt(board, cells[i]).size() < merge.bricksToMerge) continue;
        BrickMerges merged{cells[i], piece[i], merge.Merge(board, {cells[i]}, true, random)};
        drop.score = SaturatingAdd(drop.score, merged.merges.score);
        drop.coins += merged.merges.coins;
        drop.merged.push_back(std::move(merged));
    }
    // Drawn after the merges, so the cells they freed count when deciding whether two bricks fit.
    drop.nextPiece = NewPiece(board, random);
    drop.gameOver = !CanPlace(board, (int)drop.nextPiece.size());
    return drop;
}

bool MergedRules::IsFull(const NumberField& board) {
    for (int v : board)
        if (v == 0) return false;
    return true;
}

}  // namespace septet
