#include "app/content/falling_board.h"

#include "app/content/board_templates.h"
#include "app/content/layout.h"
#include "framework/kit/falling_input.h"
#include "games/falling/game_controller_2048_bricks.h"
#include "platform/widgets.h"
#include "platform/world.h"
#include "presentation/themes/theme_widgets.h"

namespace septet::content {

namespace {

constexpr int kColumns = 5, kRows = 7;
constexpr float kCell = 138;

// One column strip: a quiet band of the empty-cell colour that takes the pointer for its column.
View* BuildColumnStrip(View& parent) {
    View* v = parent.AddChild("Column");
    v->sizeDelta = {kCell, kCell * kRows};
    v->Add<Image>()->sprite = "rect";
    v->Add<SetThemeColor>()->colorType = SetThemeColor::ColorType::Empty;
    return v;
}

}  // namespace

void RegisterFallingTemplates(World& world) { world.RegisterTemplate("ColumnStrip", BuildColumnStrip); }

// The preview at the top of the board band, the field of 5 × 7 cells below it. The window and the
// browser take the arrow keys and taps on the columns at once: a tap or a drag over the strips moves the
// brick to the column under the finger or the mouse and the release drops it, the most direct pointer
// play on a phone and with a mouse alike; swipes need a travel threshold that suits neither a mouse nor
// every screen density.
View* BuildFallingBoard(View& parent) {
    const float bandHeight = kBoardBottom - kBoardTop;
    const Vec2 fieldSize{kCell * kColumns, kCell * kRows};
    const float fieldCentreY = -bandHeight / 2 + 24 + fieldSize.y / 2;
    BoardParts parts = BuildBoardBase(parent, fieldSize, fieldCentreY);
    View* root = parts.root;

    View* preview = root->AddChild("NextBrickPoint");
    preview->anchoredPosition = {0, bandHeight / 2 - 16 - kPreviewHeight / 2};
    preview->sizeDelta = {kPreviewHeight, kPreviewHeight};

    // The strips lie in the field, under the bricks, so raising the field for the undo booster raises
    // the bricks and the strips that take its tap.
    View* columns = parts.field->AddChild("Columns");
    columns->Stretch();
    auto* taps = columns->Add<TapInputController>();
    taps->columns = columns;
    root->Add<StandaloneInputController>();

    auto* game = root->Add<GameController_2048Bricks>();
    game->soundCollection = parts.sounds;
    game->fieldTransform = parts.field;
    game->fieldAnimator = parts.sizeAnimator;
    game->fieldBackGround = parts.field;
    game->nextBrickPoint = preview;
    game->columnsParent = columns;
    game->columnTemplate = "ColumnStrip";
    game->brickTemplate = "NumberedBrick";
    game->bricksCount = {kColumns, kRows};
    // The arrows stay the board's own; the cursor only picks a booster's target.
    auto* cursor = root->Add<BoardCursor>();
    cursor->board = game;
    root->Add<FallingBoardKeys>()->cursor = cursor;
    // The brick lands by itself, so only the player's own commands end the hint.
    AddFirstRunHint(*root, "Tap a column to drop the brick", true);
    AddScorePopups(*root, *parts.field, *game);
    return root;
}

}  // namespace septet::content
