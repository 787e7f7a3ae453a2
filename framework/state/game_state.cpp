#include "framework/state/game_state.h"

#include <utility>

namespace septet {

void GameSave::Members(JsonMembers& m) {
    m("score", score);
    m("field", field);
    m("nextBricks", nextBricks);
}

void GameState::SetScore(int value) {
    score = value;
    if (topScore < value) topScore = value;
    StateUpdate.Raise();
}

void GameState::SaveGameState() { fieldSaves.emplace_back(score, field, nextBricks); }

bool GameState::UndoGameState() {
    if (fieldSaves.empty()) return false;
    GameSave save = std::move(fieldSaves.back());
    fieldSaves.pop_back();
    score = save.score;
    field = std::move(save.field);
    nextBricks = std::move(save.nextBricks);
    isGameOver = false;
    return true;
}

void GameState::Reset() {
    isGameOver = true;
    ClearSave();
}

void GameState::ClearSave() { fieldSaves.clear(); }

void GameState::Members(JsonMembers& m) {
    m("score", score);
    m("topScore", topScore);
    m("field", field);
    m("nextBricks", nextBricks);
    m("fieldSaves", fieldSaves);
    m("isGameOver", isGameOver);
    m("themeId", themeId);
}

}  // namespace septet
