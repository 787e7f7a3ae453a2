// What the program tells the content about the application's life: where the data assets are, and
// when to save because the application may be stopped.
#pragma once

#include <string>

namespace septet {

class World;

// The folder that holds the authored data assets (GamePresetsList.json, Boosters/, Themes/) and the
// fonts. The program sets world.Service<DataFolder>().path before RegisterContent; tests point it at
// the source tree's data/ folder.
struct DataFolder {
    std::string path;
};

// Called when the application goes to the background, loses focus or quits: everything the player
// would miss after the process is stopped gets written to the settings store here. Game time is
// already stopped when it runs.
void SaveAll(World& world);

}  // namespace septet
