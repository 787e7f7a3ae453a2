/*
 * Ties the falling board to its preset name and copies the two speeds from the preset onto it.
 */
#include "games/falling/falling_entry.h"

#include <stdexcept>

#include "games/falling/game_controller_2048_bricks.h"

namespace septet {

void FallingSettings::Check() const {
    // The ranges are tested in negated form so that a NaN, which fails each comparison, is
    // rejected too.
    if (!(speed > 0 && speed <= 60)) throw std::invalid_argument("board: speed must be above 0 and at most 60 rows a second");
    if (!(fallSpeed >= speed && fallSpeed <= 60))
        throw std::invalid_argument("board: fallSpeed must be at least speed and at most 60 rows a second");
}

namespace {
void Apply(GameController_2048Bricks& board, const FallingSettings& settings) {
    board.speed = settings.speed;
    board.fallSpeed = settings.fallSpeed;
}
}  // namespace

GameEntry FallingGameEntry() {
    return MakeGameEntry<GameController_2048Bricks, FallingSettings>("FallingBoard", Apply);
}

}  // namespace septet
