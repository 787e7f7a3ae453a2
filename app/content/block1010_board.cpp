/*
 * Builds a board for placing figures: the layout sizes a shared set of views, the controller goes
 * on their root, and the wiring joins the two before the root is returned.
 */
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
    // The wiring takes the finished views and the controller's tray, so both must exist first.
    WireFigureGame(views, *game, game->tray, "FigureBrick", {10, 10});
    return views.root;
}

}  // namespace septet::content
