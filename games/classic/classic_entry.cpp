/*
 * Builds the entries of the classic and hexagonal boards, which differ here just in their template
 * name and share the settings, their limits and the step that copies them onto the board.
 */
#include "games/classic/classic_entry.h"

#include <stdexcept>
#include <string>

#include "games/classic/game_controller.h"

namespace septet {

void ClassicSettings::Check() const {
    if (bricksToMerge < 2) throw std::invalid_argument("board: bricksToMerge must be at least 2");
    if (nextBricksCount < 1 || nextBricksCount > 6)
        throw std::invalid_argument("board: nextBricksCount must be between 1 and 6");
}

namespace {
void Apply(GameController& board, const ClassicSettings& settings) {
    // GameController::Rules() reads both fields afresh on each call.
    board.bricksToMerge = settings.bricksToMerge;
    board.nextBricksCount = settings.nextBricksCount;
}
}  // namespace

GameEntry ClassicGameEntry() { return MakeGameEntry<GameController, ClassicSettings>("ClassicBoard", Apply); }
GameEntry HexagonalGameEntry() { return MakeGameEntry<GameController, ClassicSettings>("HexagonalBoard", Apply); }

}  // namespace septet
