/*
 * Builds the view trees for a booster's button, its purchase panel, the game-over card and the
 * restart question, and registers a builder for each under a template name. A builder lays out its
 * views first, then adds the main behaviour and hands it pointers into that tree. The purchase and
 * restart panels hide a content view under a root that is left active, while the game-over card
 * holds two views that take turns in one place. Rows sit at fixed offsets, so changing one affects
 * the gaps to its neighbours.
 */
#include "app/content/booster_templates.h"

#include <string>

#include "app/content/card_building.h"
#include "app/content/view_building.h"
#include "app/content/layout.h"
#include "economy/monetize_button.h"
#include "economy/price_label.h"
#include "framework/boosters/booster_button.h"
#include "framework/boosters/boosters_panel.h"
#include "framework/hub/game_selector.h"
#include "framework/lastchance/game_over_ads.h"
#include "platform/sprites.h"
#include "platform/world.h"
#include "presentation/sound/panel_motion.h"
#include "presentation/sound/restart_confirm_panel.h"
#include "presentation/sound/small_widgets.h"
#include "presentation/themes/theme_widgets.h"

namespace septet {

namespace {

using namespace content;
using ColorType = SetThemeColor::ColorType;

constexpr float kBadge = 60;
constexpr float kPadding = kCardPadding;
// PrimaryButton uses this width too, so text rows and buttons share their left and right edges.
constexpr float kContentWidth = kCardContentWidth;

// ---- the booster button ----

// A small round badge in the button's top-right corner.
View* Badge(View& button, const std::string& name) {
    // Half the badge is 30 units, so its centre lies 22 units in from the button's top and right
    // edges and the badge overhangs both by 8. The counter and its empty form share this spot, so
    // they have to take turns.
    View* badge = Child(button, name, {kBadge, kBadge});
    badge->anchorMin = badge->anchorMax = {1, 1};
    badge->anchoredPosition = {-kBadge / 2 + 8, -kBadge / 2 + 8};
    return badge;
}

// Later children are drawn over earlier ones, which fixes the order of creation: shadow, disc,
// icon, badges. The count text gets no value here; BoosterButton receives the pointer to it.
View* BuildBoosterButton(View& parent) {
    View* v = Child(parent, "BoosterButton", {kBoosterButton, kBoosterButton});
    auto* button = v->Add<Button>();
    View* shadow = v->AddChild("Shadow");
    // The negative inset grows the shadow 4 units past the disc on each side. The 6-unit drop then
    // leaves it 10 units below the disc and 2 short of its top, so it shows mostly underneath.
    shadow->Stretch(-4);
    shadow->anchoredPosition = {0, -6};
    AddImage(*shadow, "circle", false)->color = kShadow.WithAlpha(0.18f);
    View* disc = v->AddChild("Disc");
    disc->Stretch();
    AddImage(*disc, "circle", true);
    Theme(*disc, ColorType::Button);

    View* iconView = Child(*v, "Icon", {76, 76});
    Image* icon = AddImage(*iconView, "", false);
    icon->color = Color::White();

    // The held count: a disc in the text colour with the digits in the background colour.
    View* counter = Badge(*v, "Counter");
    AddImage(*counter, "circle", false);
    Theme(*counter, ColorType::Text);
    View* countView = counter->AddChild("Count");
    countView->Stretch(8);
    auto* countText = countView->Add<Text>();
    countText->fontSize = 36;
    Theme(*countView, ColorType::Background);

    // Not held and for sale: a green plus.
    View* counterEmpty = Badge(*v, "CounterEmpty");
    AddImage(*counterEmpty, "circle", false)->color = kBuyGreen;
    View* emptyView = counterEmpty->AddChild("Label");
    emptyView->Stretch(8);
    auto* emptyText = emptyView->Add<Text>();
    emptyText->text = "+";
    emptyText->fontSize = 44;
    emptyText->color = Color::White();
    counterEmpty->SetActive(false);

    // Both badges are handed over as whole views, so disc and text can be switched together. The
    // counter starts shown and the plus hidden.
    auto* booster = v->Add<BoosterButton>();
    booster->icon = icon;
    booster->button = button;
    booster->counter = counter;
    booster->counterEmpty = counterEmpty;
    booster->countText = countText;
    booster->emptyText = emptyText;
    return v;
}

// ---- the purchase panel ----

// Restores the board the hub minimized for the panel when the player closes it without buying.
class RestoreBoardOnClose : public Behaviour {
public:
    // Must be set before Awake runs: with a null panel, Awake returns without listening and
    // closing restores nothing.
    BoostersPanel* panel = nullptr;

protected:
    void Awake() override {
        if (!panel) return;
        // The hub is looked up at the moment of closing, so it is whichever GameSelector stands
        // above the panel then. With none above, closing does nothing more.
        Listen(panel->Closed, [this] {
            if (auto* hub = view().GetInParent<GameSelector>()) hub->MinimizeCurrentGame(false);
        });
    }
};

// Rows are placed by the distance of their centre from the card's top: the disc begins at the
// padding, the title covers 300 to 380, the description 395 to 465 and the count 485 to 555. The
// price row is centred at 630, and the buy button is measured from the bottom.
View* BuildBoostersPanel(View& parent) {
    // A tap beside the card closes the panel, like its close button.
    auto [root, content, scrimButton] = BuildPanelFrame(parent, "BoostersPanel", kScrim);

    constexpr float height = 960;
    View* card = Card(*content, height);
    // A little above the middle, clear of the booster bar.
    card->anchoredPosition = {0, 30};
    // On the content rather than the root, so the motion is inactive along with the card while the
    // panel is closed.
    content->Add<PanelMotion>()->card = card;
    Button* close = CloseButton(*card, "Close");

    View* iconDisc = FromCardTop(*card, "IconDisc", kPadding + 110, {220, 220});
    AddImage(*iconDisc, "circle", false);
    Theme(*iconDisc, ColorType::Button);
    View* iconView = Child(*iconDisc, "Icon", {120, 120});
    Image* icon = AddImage(*iconView, "", false);
    icon->color = Color::White();

    Text* title = AddText(*FromCardTop(*card, "Title", 340, {kContentWidth, 80}), 64);
    Text* description = AddText(*FromCardTop(*card, "Description", 430, {kContentWidth, 70}), 40, TextAlign::Center, false);

    View* countView = FromCardTop(*card, "Count", 520, {kContentWidth, 70});
    auto* count = countView->Add<Text>();
    count->fontSize = 56;
    Theme(*countView, ColorType::Button);

    PriceLabel* priceLabel = BuildPriceLabel(*card, "PriceLabel");
    // The label arrives with its own placement, so it is anchored again to the card's top centre,
    // the same reference FromCardTop gives the other rows.
    View& priceRow = priceLabel->view();
    priceRow.anchorMin = priceRow.anchorMax = {0.5f, 1};
    priceRow.anchoredPosition = {0, -630};
    // The standard label is drawn for dark panels; on the card it takes the theme's text colour.
    if (View* adsIcon = priceRow.Find("AdsIcon")) Theme(*adsIcon, ColorType::Text);
    if (View* priceText = priceRow.Find("PriceText")) Theme(*priceText, ColorType::Text);

    MonetizeButton* monetize = BuildMonetizeButton(*card, "MonetizeButton");
    View& buy = monetize->view();
    buy.anchorMin = buy.anchorMax = {0.5f, 1};
    // Half the button's height plus the padding is taken off the card's height, so the lower edge
    // stays one padding above the card's bottom if the height changes.
    buy.anchoredPosition = {0, -(height - kPadding - kPrimaryButtonHeight / 2)};
    buy.sizeDelta = {kContentWidth, kPrimaryButtonHeight};
    // Resizing the button alone would leave its direct children at their own sizes, so they get
    // the same one. Deeper views are not touched.
    for (size_t i = 0; i < buy.childCount(); ++i) buy.child(i)->sizeDelta = {kContentWidth, kPrimaryButtonHeight};

    // Inactive content under an active root is the closed state; BackKey counts a panel as open
    // only while its content is active in the hierarchy.
    content->SetActive(false);

    auto* panel = root->Add<BoostersPanel>();
    panel->content = content;
    // Order matters: BackKey presses the first of these that is active and enabled, so Escape goes
    // to the close button before the scrim.
    panel->hideButtons = {close, scrimButton};
    panel->icon = icon;
    panel->title = title;
    panel->description = description;
    panel->priceLabel = priceLabel;
    panel->count = count;
    panel->monetizeButton = monetize;
    root->Add<RestoreBoardOnClose>()->panel = panel;
    return root;
}

// ---- the game-over panel ----

// Beside the board in its reduced size: under the board band's lower part and over the booster bar,
// which takes no input while the game is over. The paging band below stays free.
constexpr float kGameOverTop = 1272, kGameOverBottom = kBoosterBarBottom - 4;

// The final score and the last-chance offer are two views stretched over the same card. Only the
// score view starts active; with both shown, their titles and buttons would overlap. There is no
// separate content view to hide here, unlike in the panels made with BuildPanelFrame.
View* BuildGameOverPanel(View& parent) {
    View* root = parent.AddChild("GameOverPanel");
    root->Stretch();

    // Over the lost board and the booster bar; the paging band stays free, so the player can page on.
    View* scrim = root->AddChild("Scrim");
    scrim->anchorMin = scrim->anchorMax = {0, 0};
    // The anchor is the parent's bottom-left corner, so FromTop turns the middle of the covered
    // bands, measured down from the canvas top, into a height above that corner. The card below is
    // placed the same way.
    scrim->anchoredPosition = {kCanvasWidth / 2, FromTop((kBoardTop + kBoosterBarBottom) / 2)};
    scrim->sizeDelta = {kCanvasWidth, kBoosterBarBottom - kBoardTop};
    AddImage(*scrim, "rect", true)->color = kScrim;

    const float height = kGameOverBottom - kGameOverTop;
    View* card = Card(*root, height);
    card->anchorMin = card->anchorMax = {0, 0};
    card->anchoredPosition = {kCanvasWidth / 2, FromTop((kGameOverTop + kGameOverBottom) / 2)};
    // Leaves 24 units under the button. Both views use this centre, so "Play again" and "Watch
    // video" appear in the same spot.
    const float buttonCentre = height - 24 - kPrimaryButtonHeight / 2;
    root->Add<PanelMotion>()->card = card;

    View* restartView = card->AddChild("RestartView");
    restartView->Stretch();
    AddText(*FromCardTop(*restartView, "Title", 52, {kContentWidth, 72}), 56, TextAlign::Left)->text = "Game over";
    // Takes the same row as the title, which is aligned left while this text is aligned right. The
    // final and best scores split their row in the same way.
    View* newBest = FromCardTop(*restartView, "NewBest", 52, {kContentWidth, 72});
    Text* newBestText = AddText(*newBest, 52, TextAlign::Right);
    newBestText->text = "New best!";
    // In the accent colour, over the text colour AddText gave it.
    if (auto* colour = newBest->Get<SetThemeColor>()) colour->colorType = ColorType::Button;
    Text* scoreText = AddText(*FromCardTop(*restartView, "FinalScore", 120, {kContentWidth, 56}), 44, TextAlign::Left, false);
    Text* bestText = AddText(*FromCardTop(*restartView, "BestScore", 120, {kContentWidth, 56}), 44, TextAlign::Right, false);
    Button* restart = PrimaryButton(*restartView, "PlayAgain", buttonCentre, kBuyGreen, icons::kRestart, "Play again");
    // This component gives the button its action; GameOverAds gets no pointer to it, unlike the
    // watch and skip buttons.
    restart->view().Add<RestartButton>();

    View* offerView = card->AddChild("LastChanceView");
    offerView->Stretch();
    // Narrowed by a touch target at each end, which keeps the title centred and leaves room for
    // the skip button in the corner.
    AddText(*FromCardTop(*offerView, "Title", 48, {kContentWidth - 2 * kTouchTarget, 64}), 52)->text = "Last chance";
    // "No thanks": ends the offer at once.
    Button* skip = CloseButton(*offerView, "Skip");
    Text* ruleText = AddText(*FromCardTop(*offerView, "Rule", 100, {kContentWidth, 44}), 36, TextAlign::Center, false);

    View* track = FromCardTop(*offerView, "Countdown", 138, {kContentWidth, 20});
    Image* trackImage = AddImage(*track, "rect", false);
    trackImage->cornerRadius = 10;
    Theme(*track, ColorType::Empty);
    View* bar = Child(*track, "Bar", {kContentWidth, 20});
    // Anchor and pivot are both at the left end, so a change of width moves only the right end: at
    // half width the bar covers the left half of the track.
    bar->anchorMin = bar->anchorMax = {0, 0.5f};
    bar->pivot = {0, 0.5f};
    Image* barImage = AddImage(*bar, "rect", false);
    barImage->cornerRadius = 10;
    Theme(*bar, ColorType::Button);

    Button* watch = PrimaryButton(*offerView, "WatchVideo", buttonCentre, kVideoBlue, icons::kPlayCircle, "Watch video");
    offerView->SetActive(false);

    auto* panel = root->Add<GameOverAds>();
    panel->restartView = restartView;
    panel->lastChanceView = offerView;
    panel->lastChanceButton = watch;
    panel->maskImage = bar;
    panel->skipButton = skip;
    panel->scoreText = scoreText;
    panel->bestText = bestText;
    panel->newBest = newBest;
    panel->ruleText = ruleText;
    return root;
}

// ---- the restart question ----

constexpr Color kRestartRed{0.82f, 0.26f, 0.24f, 1};

// The pause belongs to the content and not to the root, because the root is left active while the
// panel is closed.
View* BuildRestartConfirmPanel(View& parent) {
    // A tap beside the card keeps playing, like the keep button.
    auto [root, content, scrimButton] = BuildPanelFrame(parent, "RestartConfirm", kScrim);
    // Game time stands still while the player decides.
    content->Add<Pause>();

    constexpr float height = 760;
    View* card = Card(*content, height);
    card->anchoredPosition = {0, 60};
    content->Add<PanelMotion>()->card = card;
    AddText(*FromCardTop(*card, "Title", kPadding + 42, {kContentWidth, 84}), 64)->text = "Restart?";
    // Message and detail are two 60-unit lines, 176 to 236 and 240 to 300 below the card's top,
    // close enough to read as one block.
    Text* message = AddText(*FromCardTop(*card, "Message", 206, {kContentWidth, 60}), 44, TextAlign::Center, false);
    Text* detail = AddText(*FromCardTop(*card, "Detail", 270, {kContentWidth, 60}), 44, TextAlign::Center, false);
    Button* confirm = PrimaryButton(*card, "ConfirmRestart", 420, kRestartRed, icons::kRestart, "Restart");
    Button* keep = PrimaryButton(*card, "KeepPlaying", height - kPadding - kPrimaryButtonHeight / 2, kBuyGreen,
                                 icons::kPlayCircle, "Keep playing");
    content->SetActive(false);

    auto* panel = root->Add<RestartConfirmPanel>();
    panel->content = content;
    panel->message = message;
    panel->detail = detail;
    panel->confirmButton = confirm;
    // The confirm button is left out on purpose: BackKey presses the first usable button of this
    // list, so Escape keeps the game going instead of restarting it.
    panel->hideButtons = {keep, scrimButton};
    return root;
}

}  // namespace

// The builders are local to this file, so other code reaches them by these names. A template's
// name can differ from its root view's: "RestartConfirmPanel" builds a view called
// "RestartConfirm".
void RegisterBoosterTemplates(World& world) {
    world.RegisterTemplate("BoosterButton", [](View& parent) { return BuildBoosterButton(parent); });
    world.RegisterTemplate("BoostersPanel", [](View& parent) { return BuildBoostersPanel(parent); });
    world.RegisterTemplate("GameOverPanel", [](View& parent) { return BuildGameOverPanel(parent); });
    world.RegisterTemplate("RestartConfirmPanel", [](View& parent) { return BuildRestartConfirmPanel(parent); });
}

}  // namespace septet
