/*
 * Copies the tray's three lists into an undo record and back, and names them for JSON after the
 * base state's own members.
 */
#include "games/make10/game_state_make10.h"

namespace septet {

Make10Save GameStateMake10::TakeRecord() const {
    Make10Save save;
    save.figureRotations = figureRotations;
    save.figures = figures;
    save.figureStates = figureStates;
    return save;
}

// The lists describe the same slots, so all three go back together.
void GameStateMake10::PutBack(const Make10Save& save) {
    figureRotations = save.figureRotations;
    figures = save.figures;
    figureStates = save.figureStates;
}

void GameStateMake10::Members(JsonMembers& m) {
    GameStateWithUndoRecords::Members(m);
    m("figureRotations", figureRotations);
    m("figures", figures);
    m("figureStates", figureStates);
}

}  // namespace septet
