/*
 * Builds the registry entry that pairs the 1010 board with its settings, and throws
 * `std::invalid_argument` for a board side outside 4 to 16, so 4 and 16 themselves pass.
 */
#include "games/block1010/block1010_entry.h"

#include <stdexcept>

#include "games/block1010/game_controller_1010.h"

namespace septet {

void Block1010Settings::Check() const {
    if (bricksCount.x < 4 || bricksCount.y < 4 || bricksCount.x > 16 || bricksCount.y > 16)
        throw std::invalid_argument("board: bricksCount must be between 4 and 16 in each direction");
}

namespace {
void Apply(GameController1010&, const Block1010Settings&) {}
}  // namespace

GameEntry Block1010GameEntry() { return MakeGameEntry<GameController1010, Block1010Settings>("Board1010", Apply); }

}  // namespace septet
