// A game state as a game defines one: its own members after the base ones and its own undo list,
// cleared with the base one.
#pragma once

#include <vector>

#include "framework/state/game_state.h"

namespace septet::testing {

class GameStateSample : public GameState {
public:
    int level = 0;
    std::vector<int> tray;
    std::vector<GameSave> traySaves;

    void ClearSave() override {
        GameState::ClearSave();
        traySaves.clear();
    }
    void Members(JsonMembers& m) override {
        GameState::Members(m);
        m("level", level);
        m("tray", tray);
        m("traySaves", traySaves);
    }
};

// Another game's state, to check that the cache tells state types apart.
class GameStateOther : public GameState {
public:
    int bonus = 0;
    void Members(JsonMembers& m) override {
        GameState::Members(m);
        m("bonus", bonus);
    }
};

}  // namespace septet::testing
