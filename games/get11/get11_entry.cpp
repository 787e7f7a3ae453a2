/*
 * Offers the board to the registry as "Get11Board", with refillDuration as the one setting Apply
 * copies onto it.
 */
#include "games/get11/get11_entry.h"

#include <stdexcept>

#include "games/get11/game_controller_get11.h"

namespace septet {

void Get11Settings::Check() const {
    // Negating the whole range also refuses NaN, which fails both comparisons.
    if (!(refillDuration > 0 && refillDuration <= 2))
        throw std::invalid_argument("board: refillDuration must be above 0 and at most 2 seconds");
}

namespace {
void Apply(GameController_Get11& board, const Get11Settings& settings) { board.refillDuration = settings.refillDuration; }
}  // namespace

GameEntry Get11GameEntry() { return MakeGameEntry<GameController_Get11, Get11Settings>("Get11Board", Apply); }

}  // namespace septet
