/*
 * Decides the classic game's moves on a board of numbers, where 0 is an empty cell. MoveBrick
 * finds a path, moves the brick and then either merges at the target or hands over to
 * PlacePreview, which lands the waiting bricks one after another. Both change the board they are
 * given and return a record of the steps in the order a view has to play them.
 */
#include "games/classic/classic_rules.h"

#include <cmath>

#include "framework/board/wave_algorithm.h"

namespace septet {

int ClassicRules::GetRandomNumber(Random& random) { return 1 << random.Range(0, 4); }

int ClassicRules::GetColorIndex(int number) {
    // Keeps zero and negative numbers away from the logarithm; above that, 8 gives index 3.
    if (number <= 1) return 0;
    return (int)std::lround(std::log2((double)number));
}

void ClassicRules::SpawnStartingBricks(NumberField& board, Random& random) const {
    std::vector<Coords> cells;
    for (int x = 0; x < board.width(); ++x)
        for (int y = 0; y < board.height(); ++y) cells.push_back({x, y});
    // Ends early on a board with fewer than five cells, once the free cells run out.
    for (int power = 1; power <= 5 && !cells.empty(); ++power) {
        int index = random.Range(0, (int)cells.size());
        board[cells[(size_t)index]] = 1 << power;
        cells.erase(cells.begin() + index);
    }
}

std::vector<int> ClassicRules::NewPreview(Random& random) const {
    std::vector<int> preview;
    for (int i = 0; i < nextBricksCount; ++i) preview.push_back(GetRandomNumber(random));
    return preview;
}

bool ClassicRules::IsFull(const NumberField& board) {
    for (int v : board)
        if (v == 0) return false;
    return true;
}

bool ClassicRules::IsEmpty(const NumberField& board) {
    for (int v : board)
        if (v != 0) return false;
    return true;
}

ClassicRules::Move ClassicRules::MoveBrick(NumberField& board, std::vector<int>& preview, Coords from, Coords to,
                                           Random& random) const {
    Move move;
    // The returned move has an empty path, so HasPath() is false and the caller can tell that the
    // board is unchanged.
    if (!board.Contains(from) || !board.Contains(to) || board[from] == 0 || board[to] != 0) return move;
    move.path = WaveAlgorithm::GetPath(board, from, to, merge.adjacent, [](int n) { return n == 0; });
    if (!move.HasPath()) return move;
    // The brick has to stand on the target before GroupAt counts the group there.
    board[to] = board[from];
    board[from] = 0;
    // With `bricksToMerge` 4, a group of 4 merges and the move ends with the preview untouched; a
    // group of 3 falls through and brings the preview in.
    if ((int)merge.GroupAt(board, to).size() >= merge.bricksToMerge) {
        move.merges = merge.Merge(board, {to}, true, random);
        return move;
    }
    move.placed = true;
    move.placement = PlacePreview(board, preview, random);
    // Checked after the landings' own merges, which may have freed cells again.
    move.gameOver = IsFull(board);
    return move;
}

ClassicRules::Placement ClassicRules::PlacePreview(NumberField& board, std::vector<int>& preview,
                                                   Random& random) const {
    Placement placement;
    // Keeps the numbers that are about to land, since `preview` is overwritten with the new row
    // before the first landing.
    std::vector<int> numbers = preview;
    placement.newPreview = NewPreview(random);
    preview = placement.newPreview;
    std::vector<Coords> empty;
    for (int number : numbers) {
        // The list is rebuilt for each number: the landing before took a cell, and its merges may
        // have emptied others.
        empty.clear();
        for (int x = 0; x < board.width(); ++x)
            for (int y = 0; y < board.height(); ++y)
                if (board.At(x, y) == 0) empty.push_back({x, y});
        if (empty.empty()) break;
        Landing landing;
        landing.cell = empty[(size_t)random.Range(0, (int)empty.size())];
        landing.number = number;
        board[landing.cell] = number;
        // Merging now, not after the last landing, decides which cells the next number can choose
        // from.
        landing.merges = merge.Merge(board, {landing.cell}, true, random);
        placement.score = SaturatingAdd(placement.score, landing.merges.score);
        placement.coins += landing.merges.coins;
        placement.landings.push_back(std::move(landing));
    }
    return placement;
}

}  // namespace septet
