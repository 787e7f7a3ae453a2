/*
 * Builds a 6 × 6 figure board with a three-slot tray, and registers a separate template for the
 * counter that shows a line's sum. The shared figure-board builder makes the common views; this
 * code then adds an empty layer for the numbers and hands it to the game component before wiring
 * both together. No counter is created here.
 */
#include "app/content/make10_board.h"

#include "app/content/board_templates.h"
#include "app/content/clips.h"
#include "app/content/figure_board.h"
#include "app/content/view_building.h"
#include "games/make10/game_controller_make10.h"
#include "platform/world.h"

namespace septet::content {

namespace {

constexpr float kCounterTextSize = 46;
// White text on it has a contrast of about 5.6:1.
constexpr Color kOverBadge{0.78f, 0.16f, 0.16f, 1};

View* BuildCounter(View& parent) {
    View* v = parent.AddChild("NumberCounter");
    v->sizeDelta = {96, 64};
    View* labelView = v->AddChild("Label");
    labelView->Stretch();
    Text* label = AddText(*labelView, kCounterTextSize);
    // Added after the plain label, so it draws over it; the badge carries its own text because the
    // pill would cover the label's.
    View* badge = v->AddChild("Over");
    badge->Stretch();
    Image* pill = AddImage(*badge, "rect", false);
    // Half the counter's height of 64, which makes the ends full semicircles.
    pill->cornerRadius = 32;
    pill->color = kOverBadge;
    View* overText = badge->AddChild("Label");
    overText->Stretch(4);
    auto* over = overText->Add<Text>();
    over->fontSize = kCounterTextSize;
    over->color = Color::White();
    auto* animator = v->Add<Animator>();
    animator->clips = PopClips();
    auto* counter = v->Add<NumberCounter>();
    counter->label = label;
    counter->highlightedLabel = over;
    counter->highlightedView = badge;
    counter->animation = animator;
    return v;
}

}  // namespace

View* BuildMake10Board(View& parent) {
    FigureBoardLayout layout;
    layout.fieldSize = {720, 720};
    layout.fieldCentre = {-60, 100};
    layout.trayHeight = 270;
    layout.slots = 3;
    layout.verticalOffset = 100;
    FigureBoardViews views = BuildFigureBoardViews(parent, layout);

    // Same centre and size as the field, so positions in the two match.
    View* numbers = views.root->AddChild("Numbers");
    numbers->anchoredPosition = layout.fieldCentre;
    numbers->sizeDelta = layout.fieldSize;
    // Drawn below the tray, so a held figure passes over the counters.
    numbers->SetSiblingIndex(views.tray->GetSiblingIndex());

    auto* game = views.root->Add<GameController_Make10>();
    game->numbersParent = numbers;
    // Six cells across the 720 field give each a pitch of 120.
    WireFigureGame(views, *game, game->tray, "NumberedBrick", {6, 6});
    return views.root;
}

void RegisterMake10Templates(World& world) {
    world.RegisterTemplate("NumberCounter", [](View& p) { return BuildCounter(p); });
}

}  // namespace septet::content
