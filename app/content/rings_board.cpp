#include "app/content/rings_board.h"

#include <memory>

#include "app/content/board_templates.h"
#include "app/content/layout.h"
#include "games/rings/game_controller_rings.h"
#include "games/rings/rings_keys.h"
#include "platform/animator.h"
#include "platform/world.h"
#include "presentation/themes/theme_widgets.h"

namespace septet::content {

namespace {

constexpr float kFieldSide = 780;  // three cells of 260
constexpr float kFramePad = 16;
constexpr float kLift = 170;  // how far above the finger the held set floats, so the finger leaves it in view

// The three rings of a cell as fractions of the cell: the radius of each ring's outer edge and the
// width of its band, with a gap between neighbouring bands.
struct RingShape {
    const char* name;
    float radius;
    float band;
};
constexpr RingShape kRingShapes[3] = {{"BigRing", 0.42f, 0.1f}, {"MiddleRing", 0.29f, 0.09f}, {"SmallRing", 0.165f, 0.08f}};

std::shared_ptr<const AnimationClip> Clip(AnimationClip clip) { return std::make_shared<const AnimationClip>(std::move(clip)); }

// "Fade": the ring fades where it stands (and stays faded until it is painted again); "SetColor": back
// in full, with a small settle.
const ClipSet& RingClips() {
    static const ClipSet clips = [] {
        ClipSet set;
        AnimationClip fade{"Fade"};
        fade.Add(ClipProperty::Alpha, {{0, 1}, {0.2f, 0, Ease::InQuad}});
        fade.Add(ClipProperty::Scale, {{0, 1}, {0.2f, 0.85f, Ease::InQuad}});
        set["Fade"] = Clip(fade);
        AnimationClip color{"SetColor"};
        color.Add(ClipProperty::Alpha, {{0, 1}});
        set["SetColor"] = Clip(color);
        return set;
    }();
    return clips;
}

// "Clear": a disc of the cleared colour flashes out from the cell's centre.
const ClipSet& CellClearClips() {
    static const ClipSet clips = [] {
        ClipSet set;
        AnimationClip clear{"Clear"};
        clear.Add(ClipProperty::Alpha, {{0, 0.75f}, {0.25f, 0, Ease::InQuad}});
        clear.Add(ClipProperty::Scale, {{0, 0.4f}, {0.25f, 1.1f, Ease::OutQuad}});
        set["Clear"] = Clip(clear);
        AnimationClip still{"Default"};
        still.Add(ClipProperty::Alpha, {{0, 0}});
        set["Default"] = Clip(still);
        return set;
    }();
    return clips;
}

// "Play": the stripe of a cleared line draws out from its middle and fades, within its one second.
const ClipSet& LineClips() {
    static const ClipSet clips = [] {
        ClipSet set;
        AnimationClip play{"Play"};
        play.Add(ClipProperty::ScaleY, {{0, 0.1f}, {0.18f, 1, Ease::OutQuad}});
        play.Add(ClipProperty::Alpha, {{0, 0.9f}, {0.5f, 0.9f}, {0.95f, 0, Ease::InQuad}});
        set["Play"] = Clip(play);
        return set;
    }();
    return clips;
}

// Plays its view's "Play" clip once, when the view starts.
class PlayOnStart : public Behaviour {
protected:
    void Start() override {
        if (auto* animator = view().Get<Animator>()) animator->SetTrigger("Play");
    }
};

View* Stretched(View& parent, const std::string& name, float inset) {
    View* v = parent.AddChild(name);
    v->anchorMin = {inset, inset};
    v->anchorMax = {1 - inset, 1 - inset};
    v->sizeDelta = {0, 0};
    return v;
}

// A ring cell: a transparent face that takes the tap, the outline shown where the held set fits, the
// flash of a cleared colour, and the big, middle and small rings, each with its colour's mark at the top
// of its band.
View* BuildRingCell(View& parent) {
    View* v = parent.AddChild("RingCell");
    v->sizeDelta = {260, 260};
    auto* face = v->Add<Image>();
    face->color = Color(0, 0, 0, 0);

    View* outline = Stretched(*v, "Outline", kCellGap / 2);
    auto* outlineImage = outline->Add<Image>();
    outlineImage->sprite = "rect";
    outlineImage->cornerFraction = kCellCorner;
    outlineImage->raycastTarget = false;
    auto* outlineColor = outline->Add<SetThemeColor>();
    outlineColor->colorType = SetThemeColor::ColorType::Text;
    outlineColor->setAlpha = false;
    outlineImage->color.a = 0.16f;

    View* flash = Stretched(*v, "Flash", 0.04f);
    auto* flashImage = flash->Add<Image>();
    flashImage->sprite = "circle";
    flashImage->raycastTarget = false;
    flashImage->color = Color(1, 1, 1, 0);
    auto* flashAnimator = flash->Add<Animator>();
    flashAnimator->clips = CellClearClips();
    flash->animAlpha = 0;

    Ring* rings[3] = {};
    for (int i = 0; i < 3; ++i) {
        const RingShape& shape = kRingShapes[i];
        View* ringView = Stretched(*v, shape.name, 0.5f - shape.radius);
        auto* image = ringView->Add<Image>();
        image->sprite = "ring";
        image->ringThickness = shape.band / shape.radius;
        image->raycastTarget = false;
        image->color = Color(0, 0, 0, 0);
        ringView->Add<Animator>()->clips = RingClips();
        // The mark sits on the band's top, as large as the band allows.
        View* markView = ringView->AddChild("Mark");
        const float diameter = 2 * shape.radius;
        const float side = shape.band * 1.1f / diameter;
        const float centre = 1 - shape.band / 2 / diameter;
        markView->anchorMin = {0.5f - side / 2, centre - side / 2};
        markView->anchorMax = {0.5f + side / 2, centre + side / 2};
        markView->sizeDelta = {0, 0};
        auto* mark = markView->Add<Image>();
        mark->raycastTarget = false;
        markView->SetActive(false);
        auto* ring = ringView->Add<Ring>();
        ring->image = image;
        ring->mark = mark;
        rings[i] = ring;
    }

    auto* cell = v->Add<RingsController>();
    cell->sprite = face;
    cell->bigRing = rings[0];
    cell->middleRing = rings[1];
    cell->smallRing = rings[2];
    cell->outline = outline;
    cell->animatedImage = flashImage;
    cell->clearAnimator = flashAnimator;
    return v;
}

// The set on offer: a control the size of a board cell; the cell inside is made by the game.
View* BuildRingSet(View& parent) {
    View* v = parent.AddChild("RingSet");
    v->sizeDelta = {kFieldSide / 3, kFieldSide / 3};
    auto* catcher = v->Add<Image>();
    catcher->color = Color(0, 0, 0, 0);
    auto* set = v->Add<NextRingController>();
    set->verticalOffset = kLift;
    return v;
}

View* BuildLine(View& parent) {
    View* v = parent.AddChild("LineVFX");
    v->sizeDelta = {34, 100};
    auto* image = v->Add<Image>();
    image->sprite = "rect";
    image->cornerRadius = 17;
    image->raycastTarget = false;
    v->Add<Animator>()->clips = LineClips();
    v->Add<PlayOnStart>();
    return v;
}

void RegisterRingsTemplates(World& world) {
    if (!world.HasTemplate("RingCell")) world.RegisterTemplate("RingCell", BuildRingCell);
    if (!world.HasTemplate("RingSet")) world.RegisterTemplate("RingSet", BuildRingSet);
    if (!world.HasTemplate("LineVFX")) world.RegisterTemplate("LineVFX", BuildLine);
}

}  // namespace

// The square board at the top of the band, the set centred in the room below it.
View* BuildRingsBoard(View& parent) {
    RegisterRingsTemplates(parent.world());
    const float bandHeight = kBoardBottom - kBoardTop;
    const float fieldCentreY = bandHeight / 2 - kFieldSide / 2 - kFramePad;
    BoardParts parts = BuildBoardBase(parent, {kFieldSide, kFieldSide}, fieldCentreY);
    View* root = parts.root;

    View* lines = root->AddChild("Lines");
    lines->anchoredPosition = {0, fieldCentreY};
    lines->sizeDelta = {kFieldSide, kFieldSide};

    const float fieldBottom = fieldCentreY - kFieldSide / 2 - kFramePad;
    View* setParent = root->AddChild("NextRing");
    setParent->anchoredPosition = {0, (fieldBottom - bandHeight / 2) / 2};
    setParent->sizeDelta = {kFieldSide / 3, kFieldSide / 3};

    auto* game = root->Add<GameController_Rings>();
    game->soundCollection = parts.sounds;
    game->fieldTransform = parts.field;
    game->fieldAnimator = parts.sizeAnimator;
    game->brickTemplate = "RingCell";
    game->emptyCellTemplate = "EmptyCell";
    game->ringSetTemplate = "RingSet";
    game->lineParent = lines;
    game->nextRingParent = setParent;
    game->bricksCount = {3, 3};
    auto* cursor = root->Add<BoardCursor>();
    cursor->board = game;
    auto* keys = root->Add<RingsKeys>();
    keys->board = game;
    keys->cursor = cursor;
    keys->game = game;
    AddFirstRunHint(*root, "Drag the rings into a cell");
    AddScorePopups(*root, *parts.field, *game);
    return root;
}

}  // namespace septet::content
