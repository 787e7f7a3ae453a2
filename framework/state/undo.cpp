/*
 * Rolls back the caller's state, then persists through the progress cache.
 */
#include "framework/state/undo.h"

#include "framework/state/user_progress.h"

namespace septet {

bool Undo::Execute(GameState& gameState, std::function<void()> onComplete) {
    bool undone = gameState.UndoGameState();
    if (onComplete) onComplete();
    UserProgress& progress = UserProgress::Current();
    // Writes the cached entry, so gameState must be that object.
    progress.SaveGameState(progress.CurrentGameId());
    progress.Save();
    return undone;
}

}  // namespace septet
