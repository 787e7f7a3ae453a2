// The authored content: view templates, layout numbers and animation clips.
#pragma once

#include <string>

namespace septet {

class World;

// Registers every template and view asset of the application with the world.
void RegisterContent(World& world);

// The screen the application opens with.
inline const char* kMainScreen = "Main";

}  // namespace septet
