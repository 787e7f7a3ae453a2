// What the program tells the content about the application's life: when to save because the
// application may be stopped.
#pragma once

namespace septet {

class World;

// Called when the application goes to the background, loses focus or quits: everything the player
// would miss after the process is stopped gets written to the settings store here. Game time is
// already stopped when it runs for the background or a lost focus.
void SaveAll(World& world);

}  // namespace septet
