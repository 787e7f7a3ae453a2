#include "app/content/block1010_board.h"

#include "app/content/board_templates.h"
#include "app/content/figure_board.h"
#include "games/block1010/game_controller_1010.h"

namespace septet::content {

View* Build1010Board(View& parent) {
    FigureBoardLayout layout;
    layout.fieldSize = {860, 860};
    layout.fieldCentre = {0, 104};
    layout.trayHeight = 204;
    layout.slots = 3;
    layout.verticalOffset = 100;
    FigureBoardViews views = BuildFigureBoardViews(parent, layout);

    auto* game = views.root->Add<GameController1010>();
    game->soundCollection = views.sounds;
    game->fieldTransform = views.field;
    game->fieldAnimator = views.sizeAnimator;
    game->brickTemplate = "FigureBrick";
    game->emptyCellTemplate = "EmptyCell";
    game->bricksCount = {10, 10};
    game->tray.figureControllers = views.figures;
    game->tray.trayView = views.tray;
    game->tray.previewLayer = views.preview;
    AddFigureKeys(*views.root, *game, game->tray);
    AddFirstRunHint(*views.root, "Drag a figure onto the board");
    AddScorePopups(*views.root, *views.field, *game);
    return views.root;
}

}  // namespace septet::content
