// Board templates of the number-merge games and the view assets they create.
#pragma once

#include <string>

#include "framework/board/board_settings.h"
#include "platform/math.h"

namespace septet {

class World;
class View;
class BaseGameController;
class Animator;
class SoundCollection;
class NumberedBrick;
class ScorePopups;

namespace content {

// A numbered brick (square, or round for the hexagonal board); the number picture of themes that draw
// numbers as pictures takes the tile less `pictureInset` on each side. addBrick adds the brick component
// (a NumberedBrick when absent).
View* BuildNumberedBrick(View& parent, bool round, float pictureInset = 0.18f,
                         NumberedBrick* (*addBrick)(View& view) = nullptr);
// An empty cell: a quiet tile that takes the tap.
View* BuildEmptyCell(View& parent, bool round);

// The bricks, cells and effects the boards share.
void RegisterBoardTemplates(World& world);

// What every board template starts with: the board root filling the board band, the framed field of
// the given size centred fieldCentreY above the band's centre (the bricks' parent, with the warning
// clips), the size animator and the sounds.
struct BoardParts {
    View* root = nullptr;
    View* field = nullptr;
    Animator* sizeAnimator = nullptr;
    SoundCollection* sounds = nullptr;
};
BoardParts BuildBoardBase(View& parent, Vec2 fieldSize, float fieldCentreY);
// The board's score pop-ups, on a view laid over the field; added last, so they show over everything
// else on the board.
ScorePopups* AddScorePopups(View& root, const View& field, BaseGameController& board);

// The first-run hint: one line on a dark pill centred on the canvas below the field, over the hub's paging band, under
// the board root and added after the board's controller (see FirstRunHint). movedByCommands: the
// board's move commands end it.
void AddFirstRunHint(View& root, std::string line, bool movedByCommands = false);

// The boards, for the game list.
View* BuildClassicBoard(View& parent);
View* BuildHexagonalBoard(View& parent);

}  // namespace content
}  // namespace septet
