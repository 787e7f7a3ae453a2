/*
 * Builds the views of a figure board and connects them to a game. BuildFigureBoardViews creates
 * the band, field, preview layer and tray and returns plain pointers to them; the view tree holds
 * the views themselves. The game's builder then adds its controller and tray and passes them to
 * WireFigureGame, which hands over those pointers and adds keyboard play, hint and score pop-ups.
 */
#include "app/content/figure_board.h"

#include "app/content/board_templates.h"
#include "app/content/clips.h"
#include "app/content/layout.h"
#include "app/content/view_building.h"
#include "framework/kit/board_cursor.h"
#include "games/figures/figure_controller.h"
#include "games/figures/figure_keys.h"
#include "platform/animator.h"
#include "platform/widgets.h"
#include "platform/world.h"
#include "presentation/sound/sound_collection.h"
#include "presentation/themes/theme_widgets.h"

namespace septet::content {

// The order of the children matters for drawing: the frame comes first, then the field over it,
// then the preview over the field's bricks. Field and preview share centre and size, so a position
// in one matches the same position in the other.
FigureBoardViews BuildFigureBoardViews(View& parent, const FigureBoardLayout& layout) {
    FigureBoardViews views;
    View* root = parent.AddChild("Board");
    root->anchorMin = root->anchorMax = {0, 0};
    const float bandHeight = kBoardBottom - kBoardTop;
    root->anchoredPosition = {kCanvasWidth / 2, FromTop((kBoardTop + kBoardBottom) / 2)};
    root->sizeDelta = {kCanvasWidth, bandHeight};
    views.root = root;

    View* frame = root->AddChild("FieldFrame");
    frame->anchoredPosition = layout.fieldCentre;
    // Adds 16 units of border on each side of the field.
    frame->sizeDelta = layout.fieldSize + Vec2{32, 32};
    auto* frameImage = frame->Add<Image>();
    frameImage->sprite = "rect";
    frameImage->cornerRadius = 40;
    frameImage->raycastTarget = false;
    frame->Add<SetThemeColor>()->colorType = SetThemeColor::ColorType::Field;

    View* field = root->AddChild("Field");
    field->anchoredPosition = layout.fieldCentre;
    field->sizeDelta = layout.fieldSize;
    // This animator shakes the field alone. Changes of board size go through the separate animator
    // on the root, so the two sets of clips do not share one player.
    field->Add<Animator>()->clips = WarningClips();
    views.field = field;

    // Drawn over the bricks: where a held figure would land and the lines it would complete.
    View* preview = root->AddChild("Preview");
    preview->anchoredPosition = layout.fieldCentre;
    preview->sizeDelta = layout.fieldSize;
    views.preview = preview;

    // The extra 16 is the frame's border, so this is the lower edge of the frame rather than of
    // the field. Both this value and bandBottom are measured from the band's centre, with y
    // growing upwards.
    const float fieldBottom = layout.fieldCentre.y - layout.fieldSize.y / 2 - 16;
    const float bandBottom = -bandHeight / 2;
    View* tray = root->AddChild("Tray");
    tray->anchoredPosition = {0, bandBottom + layout.trayHeight / 2};
    tray->sizeDelta = {kBoardMaxWidth, std::min(layout.trayHeight, fieldBottom - bandBottom)};
    views.tray = tray;
    for (int i = 0; i < layout.slots; ++i) {
        View* v = tray->AddChild("Figure" + std::to_string(i));
        // The whole figure rectangle takes the finger, so a one-brick figure is as easy to pick up.
        auto* hit = v->Add<Image>();
        hit->color = Color::Clear();
        auto* figure = v->Add<FigureController>();
        figure->verticalOffset = layout.verticalOffset;
        // Kept in slot order: index 0 is the view named "Figure0".
        views.figures.push_back(figure);
    }

    // On the root, so a scale of 0.72 shrinks the frame, field, preview and tray together.
    views.sizeAnimator = root->Add<Animator>();
    views.sizeAnimator->clips = BoardSizeClips();
    views.sounds = SoundCollection::CreateDefault(*root);
    return views;
}

// Needs the views from BuildFigureBoardViews with their pointers set, since root and field are
// dereferenced here. The brick template is passed by name and has to be registered with the world
// before the game creates bricks from it.
void WireFigureGame(const FigureBoardViews& views, BaseGameController& game, FigureTray& tray,
                    const std::string& brickTemplate, Coords size) {
    game.soundCollection = views.sounds;
    game.fieldTransform = views.field;
    game.fieldAnimator = views.sizeAnimator;
    game.brickTemplate = brickTemplate;
    game.bricksCount = size;
    tray.figureControllers = views.figures;
    tray.trayView = views.tray;
    tray.previewLayer = views.preview;

    View& root = *views.root;
    auto* cursor = root.Add<BoardCursor>();
    cursor->board = &game;
    auto* keys = root.Add<FigureKeys>();
    keys->board = &game;
    // The keys work through the cursor, so it is created first.
    keys->cursor = cursor;
    keys->tray = &tray;
    AddFirstRunHint(root, "Drag a figure onto the board");
    AddScorePopups(root, *views.field, game);
}

void RegisterFigureTemplates(World& world) {
    world.RegisterTemplate("FigureBrick", [](View& p) {
        View* v = BuildNumberedBrick(p, false, 0.3f);
        // Replaces the name given by the builder, so instances are called "Brick" although the
        // template is "FigureBrick".
        v->name = "Brick";
        return v;
    });
}

}  // namespace septet::content
