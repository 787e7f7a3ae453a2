// The two operations of the undo booster.
#pragma once

#include <functional>

#include "framework/board/field.h"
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
    template <class T>
    static void ClearGame(Field<Ref<T>>& field);
};

template <class T>
void Undo::ClearGame(Field<Ref<T>>& field) {
    for (int x = 0; x < field.width(); ++x) {
        for (int y = 0; y < field.height(); ++y) {
            Ref<T>& cell = field.At(x, y);
            // Taken out first, so a brick whose Destroy reaches back into the board finds its cell empty.
            T* brick = cell.get();
            cell = nullptr;
            if (brick) brick->Destroy();
        }
    }
}

}  // namespace septet
