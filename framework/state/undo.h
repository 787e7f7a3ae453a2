// The two operations of the undo booster.
#pragma once

#include <functional>

#include "framework/state/game_state.h"
#include "platform/object.h"

namespace septet {

class Undo {
public:
    // Undoes one step of the state, runs onComplete (also when there was nothing to undo), then writes
    // the current game's state and the progress record. Returns whether a step was undone.
    static bool Execute(GameState& gameState, std::function<void()> onComplete);

    // Destroys every brick on the board (x outer, y inner) and empties its cell, so the board can be
    // rebuilt from the restored state at once, before the destroyed views have gone.
    // Any board of brick references indexed [x, y] (a Field<Ref<T>>); the board frame sits above this
    // layer, so the operation takes it as a template.
    template <class BoardField>
    static void ClearGame(BoardField& field);
};

template <class BoardField>
void Undo::ClearGame(BoardField& field) {
    for (int x = 0; x < field.width(); ++x) {
        for (int y = 0; y < field.height(); ++y) {
            auto& cell = field.At(x, y);
            // Taken out first, so a brick whose Destroy reaches back into the board finds its cell empty.
            auto* brick = cell.get();
            cell = nullptr;
            if (brick) brick->Destroy();
        }
    }
}

}  // namespace septet
