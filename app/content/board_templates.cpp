#include "app/content/board_templates.h"

#include <algorithm>
#include <optional>
#include <stdexcept>

#include "app/content/clips.h"
#include "app/content/effects.h"
#include "app/content/layout.h"
#include "app/content/view_building.h"
#include "framework/board/brick.h"
#include "framework/board/score_popups.h"
#include "framework/kit/board_cursor.h"
#include "framework/kit/first_run_hint.h"
#include "games/classic/game_controller.h"
#include "platform/world.h"
#include "presentation/sound/sound_collection.h"
#include "presentation/themes/theme_widgets.h"

namespace septet::content {

namespace {

View* AddInset(View& parent, const std::string& name, float inset) {
    View* v = parent.AddChild(name);
    v->anchorMin = {inset, inset};
    v->anchorMax = {1 - inset, 1 - inset};
    v->sizeDelta = {0, 0};
    return v;
}

// Square cells are rounded tiles; hexagonal boards use discs.
void SetCellShape(Image& image, bool round) {
    if (round) {
        image.sprite = "circle";
    } else {
        image.sprite = "rect";
        image.cornerFraction = kCellCorner;
    }
}

// Keeps a round tile a circle in a cell that is not square (the hexagonal board's cells are wider than
// tall): the largest square of the cell, less the inset on each side, centred.
class KeepRound : public Behaviour {
public:
    float inset = 0;  // fraction of the cell's shorter side

protected:
    void Update() override {
        View* cell = view().parent();
        if (!cell) return;
        const Vec2 size = cell->size();
        const float side = std::min(size.x, size.y) * (1 - 2 * inset);
        if (view().anchorMin.x == 0.5f && view().anchorMax.x == 0.5f && view().sizeDelta.x == side &&
            view().sizeDelta.y == side)
            return;
        view().anchorMin = view().anchorMax = {0.5f, 0.5f};
        view().sizeDelta = {side, side};
    }
};

View* AddTile(View& parent, const std::string& name, float inset, bool round) {
    View* v = AddInset(parent, name, inset);
    if (round) v->Add<KeepRound>()->inset = inset;
    return v;
}

// A ring in the accent colour around a brick while it is selected (its animator plays "Blink"), so the
// selection shows on a crowded board and not only as a pulse. It sleeps between changes of the
// animator's clip: woken by one, it updates in its own turn of the frame, as a check every frame would.
class SelectionRing : public Behaviour {
public:
    Animator* animator = nullptr;
    View* ring = nullptr;

protected:
    void Start() override {
        if (animator) Listen(animator->onCurrentChanged, [this] { WakeUpdate(); });
    }
    void Update() override {
        if (!animator || !ring) return;
        static const std::string kBlink = "Blink";  // string to string: the lengths are compared first
        const bool selected = animator->current() == kBlink;
        if (ring->activeSelf() != selected) ring->SetActive(selected);
        SleepUntilWoken();
    }
};

}  // namespace

// A numbered brick: a tile with its number, a picture slot for themes that draw numbers, and the brick
// clips. The game sizes and places it.
View* BuildNumberedBrick(View& parent, bool round, float pictureInset, NumberedBrick* (*addBrick)(View& view)) {
    View* v = parent.AddChild("Brick");
    v->sizeDelta = {100, 100};
    // Behind the tile and larger than it, so its edge shows as a ring in the accent colour.
    View* ring = AddTile(*v, "SelectionRing", -0.05f, round);
    auto* ringImage = ring->Add<Image>();
    SetCellShape(*ringImage, round);
    ringImage->raycastTarget = false;
    ring->Add<SetThemeColor>()->colorType = SetThemeColor::ColorType::Button;
    ring->SetActive(false);
    View* tile = AddTile(*v, "Sprite", kCellGap / 2, round);
    auto* image = tile->Add<Image>();
    SetCellShape(*image, round);
    View* labelView = AddInset(*tile, "Label", 0.08f);
    auto* text = labelView->Add<Text>();
    text->relativeSize = 0.5f;
    text->fitWidth = true;
    View* pictureView = AddInset(*tile, "LabelImage", pictureInset);
    auto* picture = pictureView->Add<Image>();
    picture->raycastTarget = false;
    pictureView->SetActive(false);

    auto* animator = v->Add<Animator>();
    animator->clips = BrickClips();
    auto* selection = v->Add<SelectionRing>();
    selection->animator = animator;
    selection->ring = ring;
    NumberedBrick* brick = addBrick ? addBrick(*v) : v->Add<NumberedBrick>();
    brick->sprite = image;
    brick->label = text;
    brick->labelImage = picture;
    brick->moveDuration = 0.05f;
    return v;
}

// An empty cell: a quiet tile that takes the tap.
View* BuildEmptyCell(View& parent, bool round) {
    View* v = parent.AddChild("Cell");
    v->sizeDelta = {100, 100};
    View* tile = AddTile(*v, "Tile", kCellGap / 2, round);
    auto* image = tile->Add<Image>();
    tile->Add<SetThemeColor>()->colorType = SetThemeColor::ColorType::Empty;
    SetCellShape(*image, round);
    auto* brick = v->Add<Brick>();
    brick->sprite = image;
    return v;
}

namespace {

template <class Controller>
View* BuildMergeBoard(View& parent, bool hexagonal) {
    Vec2 fieldSize = hexagonal ? Vec2{kBoardMaxWidth, 893} : Vec2{kBoardMaxWidth, kBoardMaxWidth};
    float fieldCentreY = -(kPreviewHeight + kPreviewGap) / 2;
    BoardParts parts = BuildBoardBase(parent, fieldSize, fieldCentreY);
    View* root = parts.root;
    View* field = parts.field;
    Animator* sizeAnimator = parts.sizeAnimator;
    SoundCollection* sounds = parts.sounds;

    View* preview = root->AddChild("NextBricks");
    preview->anchoredPosition = {0, fieldCentreY + fieldSize.y / 2 + kPreviewGap + kPreviewHeight / 2};
    preview->sizeDelta = {kBoardMaxWidth, kPreviewHeight};
    auto* row = preview->Add<LinearLayoutGroup>(LayoutAxis::Horizontal);
    row->spacing = 18;

    auto* game = root->Add<Controller>();
    game->soundCollection = sounds;
    game->fieldTransform = field;
    game->fieldAnimator = sizeAnimator;
    game->nextBricksParent = preview;
    game->brickTemplate = hexagonal ? "NumberedBrickHex" : "NumberedBrick";
    game->emptyCellTemplate = hexagonal ? "EmptyCellHex" : "EmptyCell";
    game->bricksCount = hexagonal ? Coords{7, 7} : Coords{9, 9};

    auto* warning = field->Add<NoPathWarning>();
    warning->gameController = game;

    // Keys: the cursor goes to the selected brick whenever it shows.
    auto* cursor = root->Add<BoardCursor>();
    cursor->board = game;
    cursor->round = hexagonal;
    cursor->preferredCell = [game]() -> std::optional<Coords> {
        if (!game->currentBrick) return std::nullopt;
        return game->currentBrickCoords;
    };
    root->Add<TapBoardKeys>()->cursor = cursor;
    AddFirstRunHint(*root, "Tap a brick, then an empty cell");
    warning->popups = AddScorePopups(*root, *field, *game);
    return root;
}

View* BuildCoin(View& parent) {
    View* v = parent.AddChild("CoinVFX");
    v->sizeDelta = {84, 84};
    auto* image = v->Add<Image>();
    image->sprite = "coin";
    image->color = Color(1.0f, 0.78f, 0.18f, 1);
    image->raycastTarget = false;
    v->Add<CoinFlight>();
    return v;
}

View* BuildBurst(View& parent, const char* name, bool round) {
    View* v = parent.AddChild(name);
    View* ring = v->AddChild("Ring");
    ring->Stretch();
    auto* ringImage = ring->Add<Image>();
    ringImage->sprite = "ring";
    ringImage->ringThickness = 0.12f;
    ringImage->color = Color(1, 1, 1, 0.85f);
    ringImage->raycastTarget = false;
    for (int i = 0; i < 8; ++i) {
        View* spark = v->AddChild("Spark");
        spark->sizeDelta = {22, 22};
        auto* s = spark->Add<Image>();
        s->sprite = round ? "circle" : "rect";
        s->cornerRadius = 6;
        s->color = Color(1, 0.92f, 0.6f, 1);
        s->raycastTarget = false;
    }
    v->Add<BurstEffect>();
    return v;
}

}  // namespace

BoardParts BuildBoardBase(View& parent, Vec2 fieldSize, float fieldCentreY) {
    BoardParts parts;
    View* root = parts.root = parent.AddChild("Board");
    root->anchorMin = root->anchorMax = {0, 0};
    float bandHeight = kBoardBottom - kBoardTop;
    root->anchoredPosition = {kCanvasWidth / 2, FromTop((kBoardTop + kBoardBottom) / 2)};
    root->sizeDelta = {kCanvasWidth, bandHeight};

    View* frame = root->AddChild("FieldFrame");
    frame->anchoredPosition = {0, fieldCentreY};
    frame->sizeDelta = fieldSize + Vec2{32, 32};
    auto* frameImage = frame->Add<Image>();
    frameImage->sprite = "rect";
    frameImage->cornerRadius = 40;
    frameImage->raycastTarget = false;
    frame->Add<SetThemeColor>()->colorType = SetThemeColor::ColorType::Field;

    View* field = parts.field = root->AddChild("Field");
    field->anchoredPosition = {0, fieldCentreY};
    field->sizeDelta = fieldSize;
    auto* fieldAnimator = field->Add<Animator>();
    fieldAnimator->clips = WarningClips();

    parts.sizeAnimator = root->Add<Animator>();
    parts.sizeAnimator->clips = BoardSizeClips();
    parts.sounds = SoundCollection::CreateDefault(*root);
    return parts;
}

void AddFirstRunHint(View& root, std::string line, bool movedByCommands) {
    // Below the board, on the dark pill a waiting booster's hint takes over the paging band (between its
    // arrows), so it never hides a brick the player is told to tap. The root stands at the board band's
    // centre.
    View* hint = root.AddChild("FirstRunHint");
    const float pagingCentre = FromTop((kPagingTop + kPagingBottom) / 2) - FromTop((kBoardTop + kBoardBottom) / 2);
    // Centred on the canvas like the band's arrows, not on the board (Make 10's board stands left of
    // its counters).
    hint->anchoredPosition = {0, pagingCentre};
    hint->sizeDelta = {kCanvasWidth - 2 * (40 + kTouchTarget + 24), kPagingBottom - kPagingTop};
    // Over the hub's paging band, which is drawn after the boards; under any highlight.
    hint->overrideSorting = true;
    hint->sortingOrder = 1;
    Image* pill = AddImage(*hint, "rect", false);
    pill->color = Color{0.1f, 0.1f, 0.12f, 1};
    pill->cornerRadius = (kPagingBottom - kPagingTop) / 2;
    View* textView = hint->AddChild("Text");
    textView->Stretch(24);
    auto* text = textView->Add<Text>();
    text->fontSize = kLabelText;
    text->bold = false;
    text->color = Color::White();
    hint->SetActive(false);

    auto* component = root.Add<FirstRunHint>();
    component->line = std::move(line);
    component->hintView = hint;
    component->label = text;
    component->movedByCommands = movedByCommands;
}

ScorePopups* AddScorePopups(View& root, const View& field, BaseGameController& board) {
    View* v = root.AddChild("ScorePopups");
    v->anchorMin = field.anchorMin;
    v->anchorMax = field.anchorMax;
    v->pivot = field.pivot;
    v->anchoredPosition = field.anchoredPosition;
    v->sizeDelta = field.sizeDelta;
    auto* popups = v->Add<ScorePopups>();
    popups->board = &board;
    return popups;
}

void RegisterBoardTemplates(World& world) {
    world.RegisterTemplate("NumberedBrick", [](View& p) { return BuildNumberedBrick(p, false); });
    world.RegisterTemplate("NumberedBrickHex", [](View& p) { return BuildNumberedBrick(p, true); });
    world.RegisterTemplate("EmptyCell", [](View& p) { return BuildEmptyCell(p, false); });
    world.RegisterTemplate("EmptyCellHex", [](View& p) { return BuildEmptyCell(p, true); });
    world.RegisterTemplate("CoinVFX", [](View& p) { return BuildCoin(p); });
    world.RegisterTemplate("DestroyVFX", [](View& p) { return BuildBurst(p, "DestroyVFX", false); });
    world.RegisterTemplate("DestroyVFX_Hex", [](View& p) { return BuildBurst(p, "DestroyVFX_Hex", true); });
}

View* BuildClassicBoard(View& parent) { return BuildMergeBoard<GameController>(parent, false); }
View* BuildHexagonalBoard(View& parent) { return BuildMergeBoard<GameControllerHexagonal>(parent, true); }

}  // namespace septet::content
