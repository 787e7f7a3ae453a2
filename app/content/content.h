// The authored content: view templates, layout numbers and animation clips.
#pragma once

#include <string>

namespace septet {

class World;

// Registers every template and view asset of the application with the world.
void RegisterContent(World& world);

// A screen with one game's board alone, built from its preset as the hub builds it (for tests and
// screenshots of a single board).
void RegisterBoardScreen(World& world, const std::string& screen, const std::string& gameId);

// The screen the application opens with.
inline const char* kMainScreen = "Main";

}  // namespace septet
