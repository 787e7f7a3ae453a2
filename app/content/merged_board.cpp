#include "app/content/merged_board.h"

#include "app/content/board_templates.h"
#include "app/content/layout.h"
#include "games/merged/game_controller_merged.h"
#include "games/merged/merged_keys.h"
#include "platform/sprites.h"
#include "platform/world.h"
#include "presentation/sound/sound_collection.h"
#include "presentation/themes/theme_widgets.h"

namespace septet::content {

namespace {

constexpr float kFieldSide = 800;       // the square board, at most kBoardMaxWidth
constexpr float kPieceBandHeight = 300;  // room for the piece standing upright at its home scale
constexpr float kPieceHomeScale = 0.8f;
constexpr float kPieceGap = 30;
constexpr float kLift = 90;  // how far above the finger the held piece floats

// The empty cell with a faint brick in it, shown where the held piece would go.
View* BuildMergedCell(View& parent) {
    View* v = BuildEmptyCell(parent, false);
    View* shadow = v->AddChild("Shadow");
    shadow->anchorMin = {kCellGap / 2, kCellGap / 2};
    shadow->anchorMax = {1 - kCellGap / 2, 1 - kCellGap / 2};
    shadow->sizeDelta = {0, 0};
    auto* image = shadow->Add<Image>();
    image->sprite = "rect";
    image->cornerFraction = kCellCorner;
    image->raycastTarget = false;
    shadow->SetActive(false);
    return v;
}

void RegisterMergedTemplates(World& world) {
    if (!world.HasTemplate("MergedBrick"))
        world.RegisterTemplate("MergedBrick", [](View& p) {
            return BuildNumberedBrick(p, false, 0.18f, [](View& v) -> NumberedBrick* { return v.Add<MergedBrick>(); });
        });
    if (!world.HasTemplate("MergedCell")) world.RegisterTemplate("MergedCell", BuildMergedCell);
}

}  // namespace

View* BuildMergedBoard(View& parent) {
    RegisterMergedTemplates(parent.world());
    // The board at the top of the band, the piece centred in the room below it.
    const float bandHeight = kBoardBottom - kBoardTop;
    const float fieldCentreY = bandHeight / 2 - kFieldSide / 2 - 16;
    BoardParts parts = BuildBoardBase(parent, {kFieldSide, kFieldSide}, fieldCentreY);
    View* root = parts.root;

    const float pieceCentreY = fieldCentreY - kFieldSide / 2 - 16 - kPieceGap - kPieceBandHeight / 2;
    // The turn hint beside the piece, for two-brick pieces.
    View* hint = root->AddChild("TurnHint");
    hint->anchoredPosition = {kFieldSide / 2 - 40, pieceCentreY};
    hint->sizeDelta = {kTouchTarget * 0.6f, kTouchTarget * 0.6f};
    auto* hintImage = hint->Add<Image>();
    hintImage->sprite = IconSprite(icons::kRestart);
    hintImage->raycastTarget = false;
    auto* hintColor = hint->Add<SetThemeColor>();
    hintColor->colorType = SetThemeColor::ColorType::Text;
    hintColor->setAlpha = false;
    hintImage->color.a = 0.55f;

    View* pieceView = root->AddChild("NextBrick");
    pieceView->anchoredPosition = {0, pieceCentreY};
    // Two cells and their gap wide, so a tap between or around the bricks still takes the piece.
    pieceView->sizeDelta = {kFieldSide / 5 * 2 + 2 * GameController_Merged::OffsetBetweenNextBricks, kFieldSide / 5};
    pieceView->localScale = {kPieceHomeScale, kPieceHomeScale, 1};
    auto* catcher = pieceView->Add<Image>();
    catcher->color = Color(0, 0, 0, 0);
    auto* piece = pieceView->Add<NextBrickController>();
    piece->verticalOffset = kLift;

    auto* game = root->Add<GameController_Merged>();
    game->soundCollection = parts.sounds;
    game->fieldTransform = parts.field;
    game->fieldAnimator = parts.sizeAnimator;
    game->brickTemplate = "MergedBrick";
    game->emptyCellTemplate = "MergedCell";
    game->bricksCount = {5, 5};
    game->nextBrickController = piece;
    game->nextBrickAnimator = hint;
    game->xBrick = IconSprite(icons::kStar);
    auto* cursor = root->Add<BoardCursor>();
    cursor->board = game;
    auto* keys = root->Add<MergedKeys>();
    keys->board = game;
    keys->cursor = cursor;
    keys->game = game;
    AddFirstRunHint(*root, "Drag onto the board, tap to turn");
    AddScorePopups(*root, *parts.field, *game);
    return root;
}

}  // namespace septet::content
