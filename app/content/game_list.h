// The games of the application: one line per game in game_list.cpp.
#pragma once

#include <vector>

#include "framework/hub/game_registry.h"

namespace septet::content {

// Every game's registry entry with the content's board builder; the presets give the paging order.
std::vector<GameEntry> GameList();

}  // namespace septet::content
