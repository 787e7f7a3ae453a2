// Board templates of the number-merge games and the view assets they create.
#pragma once

#include <string>

#include "framework/board/board_settings.h"

namespace septet {

class World;
class View;
class BaseGameController;

namespace content {

// The bricks, cells and effects the boards share.
void RegisterBoardTemplates(World& world);

// The boards, for the game list.
View* BuildClassicBoard(View& parent);
View* BuildHexagonalBoard(View& parent);

}  // namespace content
}  // namespace septet
