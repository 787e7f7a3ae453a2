#include "app/content/hub_screen.h"

#include <algorithm>
#include <string>

#include "app/content/board_templates.h"
#include "app/content/clips.h"
#include "app/content/content.h"
#include "app/content/keyboard_focus.h"
#include "app/content/layout.h"
#include "app/content/theme_picker.h"
#include "app/content/view_building.h"
#include "economy/ads_controller.h"
#include "economy/counters.h"
#include "economy/monetize_button.h"
#include "economy/price_label.h"
#include "framework/board/base_game_controller.h"
#include "framework/boosters/boosters_panel.h"
#include "framework/hub/game_selector.h"
#include "framework/lastchance/game_over_ads.h"
#include "platform/sprites.h"
#include "platform/world.h"
#include "framework/boosters/boosters_controller.h"
#include "framework/state/user_progress.h"
#include "presentation/sound/restart_confirm_panel.h"
#include "presentation/sound/sfx_button.h"
#include "presentation/sound/small_widgets.h"
#include "presentation/themes/theme_controller.h"
#include "presentation/themes/theme_widgets.h"

namespace septet::content {

namespace {

using ColorType = SetThemeColor::ColorType;

// Scrims under panels and over a locked board.
constexpr Color kScrim{0, 0, 0, 0.55f};
constexpr float kTopBarCentre = (kTopBarTop + kTopBarBottom) / 2;
constexpr float kRoundButton = kTouchTarget;
constexpr float kButtonGlyph = 56;

// Places a view by the design's coordinates: its centre x from the left and y from the top.
View* Place(View& parent, const std::string& name, float centreX, float centreFromTop, Vec2 size) {
    View* v = parent.AddChild(name);
    v->anchorMin = v->anchorMax = {0, 0};
    v->anchoredPosition = {centreX, FromTop(centreFromTop)};
    v->sizeDelta = size;
    return v;
}

// A band across the whole width, given by its top and bottom distances from the top.
View* Band(View& parent, const std::string& name, float top, float bottom) {
    return Place(parent, name, kCanvasWidth / 2, (top + bottom) / 2, {kCanvasWidth, bottom - top});
}

// A round icon button of the touch-target size: a disc in the board's colour with a glyph in the text
// colour. Returns the glyph's image.
Image* RoundButton(View& v, uint32_t glyph) {
    AddImage(v, "circle", true);
    Theme(v, ColorType::Field);
    v.Add<Button>();
    View* icon = v.AddChild("Icon");
    icon->sizeDelta = {kButtonGlyph, kButtonGlyph};
    Image* image = AddImage(*icon, glyph ? IconSprite(glyph) : std::string(), false);
    Theme(*icon, ColorType::Text);
    return image;
}

// A page indicator: a dot in the accent colour when on, in the board's colour when off; it pops when
// it comes on. Display only: paging goes through the arrows.
class PageDot : public ThemedBehaviour {
public:
    Toggle* toggle = nullptr;
    Animator* animator = nullptr;

    void UpdateColor(const ThemePreset& theme) override {
        const bool on = toggle && toggle->isOn();
        if (auto* image = view().Get<Image>())
            image->color = SetThemeColor::Pick(theme, on ? ColorType::Button : ColorType::Field, 0);
        view().sizeDelta = on ? Vec2{32, 32} : Vec2{24, 24};
    }

protected:
    void Awake() override {
        if (!toggle) return;
        Listen(toggle->onValueChanged, [this](bool on) {
            UpdateColor(ThemeController::Instance().CurrentTheme());
            if (on && animator) animator->SetTrigger("On");
        });
    }
};

View* BuildPageToggle(View& parent) {
    View* v = parent.AddChild("PageToggle");
    v->sizeDelta = {24, 24};
    AddImage(*v, "circle", false);
    auto* toggle = v->Add<Toggle>();
    toggle->interactable = false;
    auto* animator = v->Add<Animator>();
    animator->clips = PopClips();
    // The hub's own chrome moves in real time: the hub stops game time on a locked page, and a pop
    // frozen half-way would keep the world from ever going idle.
    animator->unscaledTime = true;
    auto* dot = v->Add<PageDot>();
    dot->toggle = toggle;
    dot->animator = animator;
    return v;
}

// The top bar's restart control: asks first, naming the score and the boosters bought beyond the bar's
// start counts (a fresh board takes every booster back to its start count), and restarts on "Restart".
class RestartAsk : public ButtonAction {
public:
    RestartConfirmPanel* panel = nullptr;

protected:
    void Awake() override {
        if (panel) Listen(panel->Confirmed, [] { RestartButton::OnClick(); });
    }
    void OnButtonClick() override {
        if (!panel) {
            RestartButton::OnClick();
            return;
        }
        UserProgress& progress = UserProgress::Current();
        const GameState* state = progress.GetGameState<GameState>(progress.CurrentGameId());
        int bought = 0;
        BoostersController& boosters = BoostersController::Instance();
        for (const BoosterConfig& config : boosters.BoostersConfig())
            bought += std::max(0, boosters.GetBoosterPurchaseCount(*ResolveBooster(config)) - config.startCount);
        panel->Show(state ? state->Score() : 0, bought);
    }
};

// The key list button left, then the coins, the score and the best score in the middle, sound, theme
// and restart right. Returns the theme button's toggle, which opens the theme picker, and the key list
// button's, which opens the key list.
struct TopBarToggles {
    Toggle* theme = nullptr;
    Toggle* keys = nullptr;
};
TopBarToggles BuildTopBar(View& parent) {
    View& screen = *parent.AddChild("TopBar");
    screen.Stretch();

    View* help = Place(screen, "Help", 40 + kRoundButton / 2, kTopBarCentre, {kRoundButton, kRoundButton});
    RoundButton(*help, icons::kQuestion);
    auto* keysToggle = help->Add<Toggle>();
    keysToggle->SetIsOn(false, false);

    // The coin flies to the view named "CoinsCounter" and bumps it; the icon is its child, left of the
    // digits, so the bump moves both. The digits shrink to stay clear of the score.
    constexpr float kCoinsLeft = 276, kCoinsWidth = 150;
    View* coins = Place(screen, "CoinsCounter", kCoinsLeft + kCoinsWidth / 2, kTopBarCentre, {kCoinsWidth, 100});
    AddText(*coins, kCounterText, TextAlign::Left);
    auto* coinsAnimator = coins->Add<Animator>();
    coinsAnimator->clips = PopClips();
    coinsAnimator->unscaledTime = true;
    coins->Add<CoinsCounter>();
    View* coinIcon = coins->AddChild("CoinIcon");
    coinIcon->anchorMin = coinIcon->anchorMax = {0, 0.5f};
    coinIcon->anchoredPosition = {-54, 0};
    coinIcon->sizeDelta = {84, 84};
    AddImage(*coinIcon, "coin", false)->color = Color{1.0f, 0.78f, 0.18f, 1};

    // The best score small above the score.
    View* top = Place(screen, "TopScore", 540 + 20, kTopBarTop + 34, {220, 52});
    AddText(*top, kLabelText, TextAlign::Left);
    top->Add<TopScoreCounter>();
    View* trophy = top->AddChild("TrophyIcon");
    trophy->anchorMin = trophy->anchorMax = {0, 0.5f};
    trophy->anchoredPosition = {-30, 0};
    trophy->sizeDelta = {40, 40};
    AddImage(*trophy, IconSprite(icons::kTrophy), false);
    Theme(*trophy, ColorType::Text);

    View* score = Place(screen, "Score", 540, kTopBarTop + 112, {300, 100});
    AddText(*score, kCounterText);
    score->Add<ScoreCounter>();

    View* sound = Place(screen, "Sound", 696, kTopBarCentre, {kRoundButton, kRoundButton});
    Image* soundIcon = RoundButton(*sound, 0);
    // Muted, the speaker is struck through.
    View* slash = sound->AddChild("Slash");
    slash->sizeDelta = {8, kButtonGlyph * 1.25f};
    slash->localRotation = 45;
    Image* slashImage = AddImage(*slash, "rect", false);
    slashImage->cornerRadius = 4;
    Theme(*slash, ColorType::Text);
    auto* sfx = sound->Add<SfxButton>();
    sfx->icon = soundIcon;
    sfx->slash = slash;

    View* theme = Place(screen, "Theme", 836, kTopBarCentre, {kRoundButton, kRoundButton});
    RoundButton(*theme, icons::kPaintBrush);
    auto* themeToggle = theme->Add<Toggle>();
    themeToggle->SetIsOn(false, false);

    View* restart = Place(screen, "Restart", 976, kTopBarCentre, {kRoundButton, kRoundButton});
    RoundButton(*restart, icons::kRestart);
    restart->Add<RestartAsk>();
    return {themeToggle, keysToggle};
}

// The views the hub is wired to, gathered while the screen is built.
struct HubViews {
    View* navigation = nullptr;
    Button* next = nullptr;
    Button* previous = nullptr;
    View* togglesParent = nullptr;
    Text* gameTitle = nullptr;
    PriceLabel* priceLabel = nullptr;
    MonetizeButton* monetizeButton = nullptr;
};

// The game's name, the page dots under it, and the arrows at the sides.
View* BuildNavigation(View& screen, HubViews& hub) {
    View* navigation = Band(screen, "Navigation", kPagingTop, kPagingBottom);

    View* previous = navigation->AddChild("Previous");
    previous->anchorMin = previous->anchorMax = {0, 0.5f};
    previous->anchoredPosition = {40 + kRoundButton / 2, 0};
    previous->sizeDelta = {kRoundButton, kRoundButton};
    RoundButton(*previous, icons::kChevronLeft);

    View* next = navigation->AddChild("Next");
    next->anchorMin = next->anchorMax = {1, 0.5f};
    next->anchoredPosition = {-40 - kRoundButton / 2, 0};
    next->sizeDelta = {kRoundButton, kRoundButton};
    RoundButton(*next, icons::kChevronRight);

    View* title = navigation->AddChild("GameName");
    title->anchoredPosition = {0, 30};
    title->sizeDelta = {600, 52};
    Text* titleText = AddText(*title, kLabelText);

    View* pages = navigation->AddChild("Pages");
    pages->anchoredPosition = {0, -28};
    pages->sizeDelta = {600, 40};
    pages->Add<LinearLayoutGroup>(LayoutAxis::Horizontal)->spacing = 24;

    hub.navigation = navigation;
    hub.previous = previous->Get<Button>();
    hub.next = next->Get<Button>();
    hub.gameTitle = titleText;
    hub.togglesParent = pages;
    return navigation;
}

// The locked card's words: its title names the game, and a video price says how far the player is
// ("1 of 2" videos watched). Follows the price label, which the hub points at each locked game.
class LockedCardText : public Behaviour {
public:
    PriceLabel* label = nullptr;
    Text* title = nullptr;
    Text* progress = nullptr;
    View* priceRow = nullptr;

protected:
    void Update() override {
        if (!label) return;
        const Price& price = label->GetPrice();
        const bool videos = price.type == PriceType::Ads;
        const int watched = videos ? std::min(price.value, UserProgress::Current().GetItemPurchaseProgress(label->Item())) : 0;
        if (label->Item() == item_ && videos == videos_ && watched == watched_ && price.value == value_) return;
        item_ = label->Item();
        videos_ = videos;
        watched_ = watched;
        value_ = price.value;
        if (title) title->text = "Unlock " + item_;
        if (progress) {
            progress->view().SetActive(videos);
            progress->text = std::to_string(watched) + " of " + std::to_string(price.value) + " watched";
        }
        // The price stands alone in the middle, or left of the progress.
        if (priceRow) priceRow->anchoredPosition.x = videos ? -200 : 0;
    }

private:
    std::string item_;
    bool videos_ = false;
    int watched_ = -1, value_ = -1;
};

// While a booster waits for its target: its button stands raised above the bar and a line under the
// bar says what to tap (the booster's own description).
class WaitingBoosterHint : public Behaviour {
public:
    static constexpr float kRaise = 28;
    Text* hint = nullptr;

protected:
    void OnEnable() override {
        const BoosterPreset* booster = BoostersController::Instance().CurrentBooster();
        if (!booster) return;
        if (hint) hint->text = booster->description.empty() ? "Tap where " + booster->Title() + " should go" : booster->description;
        if (View* root = view().parent())
            if (View* button = root->FindDeep("Booster_" + booster->name)) {
                raised_ = button;
                button->animOffset.y += kRaise;
            }
    }
    void OnDisable() override {
        if (View* button = raised_.get()) button->animOffset.y -= kRaise;
        raised_ = nullptr;
    }

private:
    Ref<View> raised_;
};

// Over a locked game: a scrim over the board and the booster bar, a lock on the board, and a card with
// the price and the buy control beside the reduced board. The PriceLabel sits on the panel's root, so
// the hub shows and hides the whole panel with the price.
void BuildLockedPanel(View& screen, HubViews& hub) {
    View* panel = screen.AddChild("LockedGame");
    panel->Stretch();

    View* scrim = Band(*panel, "LockedScrim", kBoardTop, kPagingTop - 4);
    AddImage(*scrim, "rect", true)->color = kScrim;

    // On a dark disc of its own, so no brick's number shows through the lock.
    View* lockDisc = Place(*panel, "LockDisc", kCanvasWidth / 2, (kBoardTop + kBoardBottom) / 2, {240, 240});
    AddImage(*lockDisc, "circle", false)->color = Color{0.12f, 0.12f, 0.14f, 0.92f};
    View* lock = Place(*panel, "LockIcon", kCanvasWidth / 2, (kBoardTop + kBoardBottom) / 2, {140, 140});
    AddImage(*lock, IconSprite(icons::kLock), false)->color = Color::White().WithAlpha(0.95f);

    // Below the board in its "Middle" size, and over the whole booster bar, shadows included.
    constexpr float cardTop = 1268, cardBottom = kPagingTop - 10;
    View* card = Place(*panel, "LockedCard", kCanvasWidth / 2, (cardTop + cardBottom) / 2,
                       {kPanelWidth, cardBottom - cardTop});
    Image* cardImage = AddImage(*card, "rect", true);
    cardImage->cornerRadius = kPanelRadius;
    Theme(*card, ColorType::Background);

    View* titleView = card->AddChild("LockedTitle");
    titleView->anchorMin = titleView->anchorMax = {0.5f, 1};
    titleView->anchoredPosition = {0, -52};
    titleView->sizeDelta = {kPanelWidth - 120, 64};
    Text* title = AddText(*titleView, 52);

    View* priceRow = card->AddChild("Price");
    priceRow->anchorMin = priceRow->anchorMax = {0.5f, 1};
    priceRow->anchoredPosition = {0, -135};
    priceRow->sizeDelta = {360, 120};
    View* coinIcon = priceRow->AddChild("CoinIcon");
    coinIcon->anchorMin = coinIcon->anchorMax = {0, 0.5f};
    coinIcon->anchoredPosition = {60, 0};
    coinIcon->sizeDelta = {72, 72};
    AddImage(*coinIcon, "coin", false)->color = Color{1.0f, 0.78f, 0.18f, 1};
    View* adsIcon = priceRow->AddChild("AdsIcon");
    adsIcon->anchorMin = adsIcon->anchorMax = {0, 0.5f};
    adsIcon->anchoredPosition = {60, 0};
    adsIcon->sizeDelta = {72, 72};
    AddImage(*adsIcon, IconSprite(icons::kVideo), false);
    Theme(*adsIcon, ColorType::Text);
    View* priceText = priceRow->AddChild("PriceText");
    priceText->anchorMin = {0, 0};
    priceText->anchorMax = {1, 1};
    priceText->pivot = {0, 0.5f};
    priceText->anchoredPosition = {120, 0};
    priceText->sizeDelta = {-120, 0};
    Text* text = AddText(*priceText, kCounterText, TextAlign::Left);

    View* progressView = card->AddChild("VideoProgress");
    progressView->anchorMin = progressView->anchorMax = {0.5f, 1};
    progressView->anchoredPosition = {190, -135};
    progressView->sizeDelta = {400, 64};
    Text* progress = AddText(*progressView, 44, TextAlign::Left, false);

    auto* label = panel->Add<PriceLabel>();
    label->priceText = text;
    label->coinIcon = coinIcon;
    label->adsIcon = adsIcon;
    auto* words = panel->Add<LockedCardText>();
    words->label = label;
    words->title = title;
    words->progress = progress;
    words->priceRow = priceRow;

    MonetizeButton* buy = BuildMonetizeButton(*card, "BuyButton");
    buy->view().anchorMin = buy->view().anchorMax = {0.5f, 0};
    buy->view().anchoredPosition = {0, 16 + kPrimaryButtonHeight / 2};

    hub.priceLabel = label;
    hub.monetizeButton = buy;
}

View* BuildHubScreen(World& world, View& parent) {
    // Read first: a broken file stops the build before any view exists.
    GamePresetsList presets = GamePresetsList::Load();

    View* screen = parent.AddChild(kMainScreen);
    screen->Stretch();
    AddImage(*screen, "", false);
    screen->Add<SetThemeBackground>();
    screen->Add<SetCameraColor>();
    auto* focus = screen->Add<KeyboardFocus>();

    View* boards = screen->AddChild("Boards");
    boards->Stretch();

    const TopBarToggles toggles = BuildTopBar(*screen);

    View* boosterBar = Band(*screen, "BoosterBar", kBoosterBarTop, kBoosterBarBottom);
    boosterBar->Add<LinearLayoutGroup>(LayoutAxis::Horizontal)->spacing = 24;

    HubViews fields;
    BuildNavigation(*screen, fields);

    View* fieldBlocker = Band(*screen, "FieldBlocker", kBoardTop, kBoardBottom);
    AddImage(*fieldBlocker, "rect", true)->color = Color::Clear();

    BuildLockedPanel(*screen, fields);

    View* boostersBlocker = screen->AddChild("BoostersBlocker");
    boostersBlocker->Stretch();
    AddImage(*boostersBlocker, "rect", true)->color = kScrim;
    boostersBlocker->Add<ScreenDim>();
    auto* blockerButton = boostersBlocker->Add<Button>();
    // On a dark pill over the paging band, in white whatever the theme.
    View* hintPill = Place(*boostersBlocker, "BoosterHintPill", kCanvasWidth / 2, (kPagingTop + kPagingBottom) / 2,
                           {kCanvasWidth - 2 * (40 + kRoundButton + 24), kPagingBottom - kPagingTop});
    Image* pill = AddImage(*hintPill, "rect", false);
    pill->color = Color{0.1f, 0.1f, 0.12f, 1};
    pill->cornerRadius = (kPagingBottom - kPagingTop) / 2;
    View* hintView = hintPill->AddChild("BoosterHint");
    hintView->Stretch();
    auto* hint = hintView->Add<Text>();
    hint->fontSize = 40;
    hint->fitWidth = true;
    hint->bold = false;
    hint->color = Color::White();
    boostersBlocker->Add<WaitingBoosterHint>()->hint = hint;
    boostersBlocker->SetActive(false);

    View* gameOverView = world.Instantiate("GameOverPanel", screen);
    View* boostersPanelView = world.Instantiate("BoostersPanel", screen);
    ConnectThemePanel(*world.Instantiate("ThemePanel", screen), *toggles.theme);
    View* restartConfirm = world.Instantiate("RestartConfirmPanel", screen);
    if (View* restart = screen->FindDeep("Restart"))
        if (auto* ask = restart->Get<RestartAsk>()) ask->panel = restartConfirm->Get<RestartConfirmPanel>();

    // Over the other panels: F1 opens it over whatever board shows.
    auto* keysPanel = BuildKeysPanel(*screen)->Get<Panel>();
    keysPanel->showToggle = toggles.keys;
    focus->keysPanel = keysPanel;
    focus->ring = BuildFocusRing(*screen);

    screen->AddChild("Ads")->Add<AdsController>();

    // Added last, so every component above has woken when the hub starts up.
    auto* selector = screen->Add<GameSelector>();
    selector->gamePresetsList = std::move(presets);
    selector->boostersPanel = boostersPanelView->Get<BoostersPanel>();
    selector->boostersParent = boosterBar;
    selector->boostersBlocker = blockerButton;
    selector->navigation = fields.navigation;
    selector->fieldBlocker = fieldBlocker;
    selector->next = fields.next;
    selector->previous = fields.previous;
    selector->togglesParent = fields.togglesParent;
    selector->gameTitle = fields.gameTitle;
    selector->priceLabel = fields.priceLabel;
    selector->monetizeButton = fields.monetizeButton;
    selector->gameOver = gameOverView->Get<GameOverAds>();
    selector->boardParent = boards;
    return screen;
}

}  // namespace

void RegisterHubScreen(World& world) {
    world.RegisterTemplate("PageToggle", [](View& parent) { return BuildPageToggle(parent); });
    RegisterThemePickerTemplates(world);
    world.RegisterTemplate(kMainScreen, [&world](View& parent) { return BuildHubScreen(world, parent); });
}

}  // namespace septet::content
