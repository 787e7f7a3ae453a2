// Board templates of the number-merge games and the view assets they create.
#pragma once

#include <string>

#include "framework/board/board_settings.h"

namespace septet {

class World;
class View;
class BaseGameController;

namespace content {

void RegisterBoardTemplates(World& world);

// Applies a preset's board settings to a freshly built board, before its start step runs.
void ApplyBoardSettings(BaseGameController& board, const BoardSettings& settings);

// Builds the board of a game under parent, named with the game id, as the hub does.
BaseGameController* CreateBoard(World& world, View& parent, const std::string& gameId, const BoardSettings& settings);

}  // namespace content
}  // namespace septet
