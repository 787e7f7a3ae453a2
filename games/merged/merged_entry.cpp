/*
 * Ties the "MergedBoard" template to its settings, which Apply copies onto the board.
 */
#include "games/merged/merged_entry.h"

#include <stdexcept>

#include "games/merged/game_controller_merged.h"

namespace septet {

void MergedSettings::Check() const {
    // With 2, a placed brick merges as soon as it has one equal neighbour.
    if (bricksToMerge < 2) throw std::invalid_argument("board: bricksToMerge must be at least 2");
    if (nextBrickMaxCount < 1 || nextBrickMaxCount > MergedRules::kMaxPieceBricks)
        throw std::invalid_argument("board: nextBrickMaxCount must be 1 or 2");
}

namespace {
// Copies the values as they are; the range tests are in Check.
void Apply(GameController_Merged& board, const MergedSettings& settings) {
    board.bricksToMerge = settings.bricksToMerge;
    board.nextBrickMaxCount = settings.nextBrickMaxCount;
}
}  // namespace

GameEntry MergedGameEntry() { return MakeGameEntry<GameController_Merged, MergedSettings>("MergedBoard", Apply); }

}  // namespace septet
