#include "games/make10/game_state_make10.h"

namespace septet {

void GameStateMake10::SaveGameState() {
    GameState::SaveGameState();
    Make10Save save;
    save.figureRotations = figureRotations;
    save.figures = figures;
    save.figureStates = figureStates;
    saves.Push(std::move(save));
}

bool GameStateMake10::UndoGameState() {
    if (!GameState::UndoGameState()) return false;
    if (auto save = saves.Pop()) {
        figureRotations = save->figureRotations;
        figures = save->figures;
        figureStates = save->figureStates;
    }
    return true;
}

void GameStateMake10::ClearSave() {
    GameState::ClearSave();
    saves.Clear();
}

void GameStateMake10::Members(JsonMembers& m) {
    GameState::Members(m);
    saves.Member(m);
    m("figureRotations", figureRotations);
    m("figures", figures);
    m("figureStates", figureStates);
}

void GameStateMake10::MendStored(const std::vector<std::string>& dropped, std::vector<std::string>& mended) {
    GameState::MendStored(saves.Unclaimed(dropped), mended);
    saves.Mend(dropped, mended);
}

}  // namespace septet
