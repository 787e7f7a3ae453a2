#include "games/block1010/game_state_1010.h"

namespace septet {

void GameState1010::SaveGameState() {
    GameState::SaveGameState();
    Save1010 save;
    save.figures = figures;
    save.figureRotations = figureRotations;
    save.figureIndexes = figureIndexes;
    saves.Push(std::move(save));
}

bool GameState1010::UndoGameState() {
    if (!GameState::UndoGameState()) return false;
    if (auto save = saves.Pop()) {
        figures = save->figures;
        figureRotations = save->figureRotations;
        figureIndexes = save->figureIndexes;
    }
    return true;
}

void GameState1010::ClearSave() {
    GameState::ClearSave();
    saves.Clear();
}

void GameState1010::Members(JsonMembers& m) {
    GameState::Members(m);
    saves.Member(m, "saves");
    m("figures", figures);
    m("figureRotations", figureRotations);
    m("figureIndexes", figureIndexes);
}

}  // namespace septet
