/*
 * Assembles the Get 11 board: a shared base supplies the root, field, sounds and size animator,
 * and the game controller on the root is pointed at them. Cursor, keys, hint and score pop-ups are
 * then added on top.
 */
#include "app/content/get11_board.h"

#include "app/content/board_templates.h"
#include "app/content/layout.h"
#include "framework/kit/board_cursor.h"
#include "games/get11/game_controller_get11.h"
#include "platform/view.h"

namespace septet::content {

// A square field centred in the board band; no preview row, the board refills itself.
View* BuildGet11Board(View& parent) {
    BoardParts parts = BuildBoardBase(parent, {kBoardMaxWidth, kBoardMaxWidth}, 0);
    auto* game = parts.root->Add<GameController_Get11>();
    game->soundCollection = parts.sounds;
    game->fieldTransform = parts.field;
    game->fieldAnimator = parts.sizeAnimator;
    game->brickTemplate = "NumberedBrick";
    game->emptyCellTemplate = "EmptyCell";
    // Five cells each way match the square field.
    game->bricksCount = {5, 5};
    auto* cursor = parts.root->Add<BoardCursor>();
    // The cursor needs the game and the keys need the cursor, hence this order.
    cursor->board = game;
    parts.root->Add<TapBoardKeys>()->cursor = cursor;
    AddFirstRunHint(*parts.root, "Tap a group of equal numbers");
    AddScorePopups(*parts.root, *parts.field, *game);
    return parts.root;
}

}  // namespace septet::content
