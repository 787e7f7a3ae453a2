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
    saves.Member(m);
    m("figures", figures);
    m("figureRotations", figureRotations);
    m("figureIndexes", figureIndexes);
}

void GameState1010::MendStored(const std::vector<std::string>& dropped, std::vector<std::string>& mended) {
    GameState::MendStored(saves.Unclaimed(dropped), mended);
    saves.Mend(dropped, mended);
}

}  // namespace septet
