/*
 * Tells whether loaded numbers could have come from a real game, and repairs a record where they
 * could not. MendStored lets the base class mend first, then judges the undo history and the
 * running game separately, so a bad undo entry does not by itself end the game.
 */
#include "games/falling/game_state_2048_bricks.h"

#include <algorithm>

#include "games/falling/falling_rules.h"

namespace septet {

bool GameState2048Bricks::IsPossibleBoardValue(int value) const {
    return value == 0 || (value <= kMaxBoardValue && FallingRules::IsBrickNumber(value));
}

void GameState2048Bricks::MendStored(const std::vector<std::string>& dropped, std::vector<std::string>& mended) {
    GameStateWithUndoRecords::MendStored(dropped, mended);
    auto badSave = [](const Save2048Bricks& s) {
        return !FallingRules::IsBrickNumber(s.currentBrick) || !FallingRules::IsBrickNumber(s.nextBrick);
    };
    if (std::any_of(saves.items().begin(), saves.items().end(), badSave)) {
        mended.push_back("the undo history holds a brick no game makes");
        ClearSave();
    }
    // A running game needs both bricks; numbers no game makes end it, so the next start is fresh.
    if (!isGameOver && !field.empty() && (!FallingRules::IsBrickNumber(currentBrick) || !FallingRules::IsBrickNumber(nextBrick))) {
        mended.push_back("the controlled or next brick is not a brick number");
        isGameOver = true;
    }
}

// The quoted keys are the stored format; a renamed key would no longer match existing saves.
void GameState2048Bricks::Members(JsonMembers& m) {
    GameStateWithUndoRecords::Members(m);
    m("currentBrickCoordsCoords", currentBrickCoordsCoords);
    m("currentBrick", currentBrick);
    m("nextBrick", nextBrick);
}

}  // namespace septet
