/*
 * Copies the three per-slot figure lists into an undo record and back, and stores them after the
 * base state's members. They have to travel together, because entry i of each describes the same
 * slot.
 */
#include "games/block1010/game_state_1010.h"

namespace septet {

Save1010 GameState1010::TakeRecord() const {
    Save1010 save;
    save.figures = figures;
    save.figureRotations = figureRotations;
    save.figureIndexes = figureIndexes;
    return save;
}

void GameState1010::PutBack(const Save1010& save) {
    figures = save.figures;
    figureRotations = save.figureRotations;
    figureIndexes = save.figureIndexes;
}

void GameState1010::Members(JsonMembers& m) {
    GameStateWithUndoRecords::Members(m);
    m("figures", figures);
    m("figureRotations", figureRotations);
    m("figureIndexes", figureIndexes);
}

}  // namespace septet
