#include "app/content/lifecycle.h"

#include "framework/state/user_progress.h"
#include "platform/world.h"

namespace septet {

// Every completed change already reached the store (each write commits on its own), so this writes the
// progress record once more and leaves the game states alone: a game state is written when a move has
// finished, and writing it in the middle of a move would pair the new score with the old board.
void SaveAll(World& world) {
    if (World::Current() != &world) return;
    UserProgress::Current().Save();
}

}  // namespace septet
