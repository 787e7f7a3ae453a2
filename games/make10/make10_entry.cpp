/*
 * Rejects board settings the rules can't work with, copies the number limits onto the board and
 * builds the game's registry entry.
 */
#include "games/make10/make10_entry.h"

#include <stdexcept>

#include "games/make10/game_controller_make10.h"

namespace septet {

// Throws at the first broken rule. With minValue 2 the smallest 1 × 3 figure sums to 6, so
// maxNumber must be at least 7.
void Make10Settings::Check() const {
    if (bricksCount.x < 3 || bricksCount.y < 3 || bricksCount.x > 12 || bricksCount.y > 12)
        throw std::invalid_argument("board: bricksCount must be between 3 and 12 in each direction");
    if (minValue < 1) throw std::invalid_argument("board: minValue must be at least 1");
    if (maxValue < minValue) throw std::invalid_argument("board: maxValue must not be below minValue");
    // A 1 × 3 figure of the smallest numbers must stay below the target.
    if (maxNumber < 3 * minValue + 1 || maxNumber > GameStateMake10::kMaxNumber)
        throw std::invalid_argument("board: maxNumber must be above three times minValue and at most 100");
}

namespace {
// Copies only the three number limits; bricksCount is not passed on here.
void Apply(GameController_Make10& board, const Make10Settings& settings) {
    board.minValue = settings.minValue;
    board.maxValue = settings.maxValue;
    board.maxNumber = settings.maxNumber;
}
}  // namespace

GameEntry Make10GameEntry() { return MakeGameEntry<GameController_Make10, Make10Settings>("BoardMake10", Apply); }

}  // namespace septet
