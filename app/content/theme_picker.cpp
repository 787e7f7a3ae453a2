#include "app/content/theme_picker.h"

#include <algorithm>
#include <vector>

#include "app/content/card_building.h"
#include "app/content/layout.h"
#include "app/content/view_building.h"
#include "economy/monetize_button.h"
#include "economy/price_label.h"
#include "framework/board/base_game_controller.h"
#include "framework/hub/game_selector.h"
#include "platform/sprites.h"
#include "platform/world.h"
#include "presentation/themes/theme_panel.h"

namespace septet::content {

namespace {

using ColorType = SetThemeColor::ColorType;

// Four tiles a row, as wide together as the card's buttons.
constexpr int kTileColumns = 4;
constexpr float kTileGap = 16;
constexpr float kTileWidth = (kCardContentWidth - (kTileColumns - 1) * kTileGap) / kTileColumns;
constexpr float kTileHeight = 170;
constexpr float kTileRadius = 32;
constexpr float kSampleBrick = 54;
constexpr float kSampleGap = 10;
constexpr float kPriceSize = 34;

// The card's rows, as distances from its top; the tiles take one or two rows.
constexpr float kTitleCentre = 72;
constexpr float kTilesTop = 132;
// The card ends just above the banner strip; the reduced board stands above it.
constexpr float kCardBottom = kBannerTop - 10;

View* BuildThemePreview(View& parent) {
    View* v = Child(parent, "ThemePreview", {kTileWidth, kTileHeight});
    auto* button = v->Add<Button>();

    // The theme in force: a frame in the accent colour around the tile and a check badge on its corner.
    View* frame = v->AddChild("CheckFrame");
    frame->Stretch(-8);
    Image* frameImage = AddImage(*frame, "rect", false);
    frameImage->cornerRadius = kTileRadius + 8;
    Theme(*frame, ColorType::Button);

    View* backgroundView = v->AddChild("Background");
    backgroundView->Stretch();
    Image* background = AddImage(*backgroundView, "rect", true);
    background->cornerRadius = kTileRadius;

    // A 2 × 2 block of sample bricks in the theme's palette, in the tile's upper part.
    View* block = Child(*v, "Bricks", {2 * kSampleBrick + kSampleGap, 2 * kSampleBrick + kSampleGap});
    block->anchorMin = block->anchorMax = {0.5f, 1};
    block->pivot = {0.5f, 1};
    block->anchoredPosition = {0, -12};
    std::vector<Image*> bricks;
    for (int i = 0; i < 4; ++i) {
        View* brick = Child(*block, "Brick_" + std::to_string(i), {kSampleBrick, kSampleBrick});
        brick->anchorMin = brick->anchorMax = {(i % 2) ? 1.0f : 0.0f, (i / 2) ? 0.0f : 1.0f};
        brick->pivot = brick->anchorMin;
        Image* image = AddImage(*brick, "rect", false);
        image->cornerFraction = kCellCorner;
        bricks.push_back(image);
    }

    // What is still due: an icon and the number, centred under the bricks.
    View* priceRow = Child(*v, "Price", {kTileWidth - 16, 36});
    priceRow->anchorMin = priceRow->anchorMax = {0.5f, 0};
    priceRow->anchoredPosition = {0, 22};
    priceRow->Add<LinearLayoutGroup>(LayoutAxis::Horizontal)->spacing = 8;
    View* adsView = Child(*priceRow, "AdsIcon", {kPriceSize + 4, kPriceSize});
    Image* ads = AddImage(*adsView, IconSprite(icons::kVideo), false);
    View* coinView = Child(*priceRow, "CoinIcon", {kPriceSize, kPriceSize});
    Image* coin = AddImage(*coinView, "coin", false);
    coin->color = Color{1.0f, 0.78f, 0.18f, 1};
    View* priceView = Child(*priceRow, "PriceText", {72, 40});
    auto* price = priceView->Add<Text>();
    price->fontSize = kPriceSize;
    price->alignment = TextAlign::Left;

    View* badge = Child(*v, "CheckBadge", {48, 48});
    badge->anchorMin = badge->anchorMax = {1, 1};
    badge->anchoredPosition = {-10, -10};
    AddImage(*badge, "circle", false);
    Theme(*badge, ColorType::Button);
    View* check = Child(*badge, "Icon", {26, 26});
    AddImage(*check, IconSprite(icons::kCheck), false)->color = Color::White();

    auto* preview = v->Add<ThemePreview>();
    preview->button = button;
    preview->bricks = bricks;
    preview->background = {background};
    preview->price = price;
    preview->ads = ads;
    preview->coin = coin;
    preview->checkMarks = {frame, badge};
    return v;
}

// The card's height for a number of tile rows, the tiles' block and the button row under them.
float TilesHeight(int rows) { return rows * kTileHeight + (rows - 1) * kTileGap; }
float ButtonCentre(int rows) { return kTilesTop + TilesHeight(rows) + 24 + kPrimaryButtonHeight / 2; }
float CardHeight(int rows) { return ButtonCentre(rows) + kPrimaryButtonHeight / 2 + 28; }

// Fits the card to the current game's tiles and makes room for it on the hub while the panel is open:
// the hub reduces the board (to its middle size above a card of one row of tiles, to its small size
// above two) and stops game time, so the board above the card shows the selected theme and nothing
// moves on it; the booster bar, which the card only partly covers, and a locked game's price card step
// aside. Closing gives all back.
class ThemePanelOverBoard : public Behaviour {
public:
    Toggle* toggle = nullptr;
    ThemePanel* panel = nullptr;
    View* card = nullptr;
    View* tiles = nullptr;
    std::vector<View*> buttons;  // the row under the tiles

    void Fit(int rows) {
        rows = std::max(1, rows);
        const float height = CardHeight(rows);
        card->sizeDelta.y = height;
        card->anchoredPosition.y = FromTop(kCardBottom - height / 2);
        tiles->sizeDelta.y = TilesHeight(rows);
        tiles->anchoredPosition.y = -(kTilesTop + TilesHeight(rows) / 2);
        for (View* button : buttons) button->anchoredPosition.y = -ButtonCentre(rows);
    }

protected:
    void Awake() override {
        if (!toggle) return;
        // After the panel's own listener, so the tiles of the current game are shown.
        Listen(toggle->onValueChanged, [this](bool open) { OnToggle(open); });
    }

private:
    void OnToggle(bool open) {
        int shown = 0;
        if (panel)
            for (auto& tile : panel->Previews())
                if (tile && tile->view().activeSelf()) ++shown;
        const int rows = (shown + kTileColumns - 1) / kTileColumns;
        if (open && card && tiles) Fit(rows);
        auto* hub = view().GetInParent<GameSelector>();
        if (!hub) return;
        if (hub->boostersParent) hub->boostersParent->SetActive(!open);
        // A locked game's scrim and card would darken the preview and show behind the card's edge.
        if (PriceLabel* locked = hub->priceLabel) {
            if (open) {
                lockedShown_ = locked->view().activeSelf();
                locked->view().SetActive(false);
            } else if (lockedShown_) {
                locked->view().SetActive(true);
                lockedShown_ = false;
            }
        }
        hub->MinimizeCurrentGame(open);
        BaseGameController* board = hub->CurrentGame();
        if (open && rows <= 1 && board && board->fieldAnimator) board->fieldAnimator->SetTrigger("Middle");
    }

    bool lockedShown_ = false;
};

View* BuildThemePanel(View& parent) {
    // Clear rather than dark: the screen behind is the preview. A tap beside the card closes the panel.
    auto [root, content, scrimButton] = BuildPanelFrame(parent, "ThemePanel", Color::Clear());

    const int rows = (ThemesCollection::kMaxThemes + kTileColumns - 1) / kTileColumns;
    View* card = Card(*content, CardHeight(rows));
    card->anchorMin = card->anchorMax = {0, 0};
    card->anchoredPosition = {kCanvasWidth / 2, FromTop(kCardBottom - CardHeight(rows) / 2)};
    Button* close = CloseButton(*card, "Close");

    View* title = FromCardTop(*card, "Title", kTitleCentre, {kCardContentWidth, 80});
    AddText(*title, 56, TextAlign::Left)->text = "Themes";

    // The selected locked theme's price, between the title and the close control.
    PriceLabel* priceLabel = BuildPriceLabel(*card, "ThemePrice");
    View& priceRow = priceLabel->view();
    priceRow.anchorMin = priceRow.anchorMax = {1, 1};
    priceRow.pivot = {1, 0.5f};
    priceRow.anchoredPosition = {-(kTouchTarget + 24), -kTitleCentre};
    priceRow.sizeDelta = {300, 100};
    if (View* adsIcon = priceRow.Find("AdsIcon")) Theme(*adsIcon, ColorType::Text);
    if (View* priceText = priceRow.Find("PriceText")) {
        Theme(*priceText, ColorType::Text);
        priceText->Get<Text>()->fontSize = 56;
    }

    View* tiles = FromCardTop(*card, "Themes", kTilesTop + TilesHeight(rows) / 2, {kCardContentWidth, TilesHeight(rows)});
    auto* grid = tiles->Add<GridLayoutGroup>();
    grid->columns = kTileColumns;
    grid->cellSize = {kTileWidth, kTileHeight};
    grid->spacing = {kTileGap, kTileGap};

    Button* play = PrimaryButton(*card, "Play", ButtonCentre(rows), kBuyGreen, icons::kCheck, "Play");

    MonetizeButton* monetize = BuildMonetizeButton(*card, "ThemeBuyButton");
    View& buy = monetize->view();
    buy.anchorMin = buy.anchorMax = {0.5f, 1};
    buy.anchoredPosition = {0, -ButtonCentre(rows)};
    buy.sizeDelta = {kCardContentWidth, kPrimaryButtonHeight};
    for (size_t i = 0; i < buy.childCount(); ++i) buy.child(i)->sizeDelta = {kCardContentWidth, kPrimaryButtonHeight};

    content->SetActive(false);

    auto* panel = root->Add<ThemePanel>();
    panel->content = content;
    panel->hideButtons = {close, scrimButton, play};
    panel->themePreviewParent = tiles;
    panel->playButton = &play->view();
    panel->monetizeButton = monetize;
    panel->priceLabel = priceLabel;
    auto* fit = root->Add<ThemePanelOverBoard>();
    fit->panel = panel;
    fit->card = card;
    fit->tiles = tiles;
    fit->buttons = {&play->view(), &buy};
    return root;
}

}  // namespace

void RegisterThemePickerTemplates(World& world) {
    world.RegisterTemplate("ThemePreview", [](View& parent) { return BuildThemePreview(parent); });
    world.RegisterTemplate("ThemePanel", [](View& parent) { return BuildThemePanel(parent); });
}

void ConnectThemePanel(View& panelView, Toggle& toggle) {
    auto* panel = panelView.Get<ThemePanel>();
    if (!panel) return;
    panel->showToggle = &toggle;
    if (auto* fit = panelView.Get<ThemePanelOverBoard>()) fit->toggle = &toggle;
}

}  // namespace septet::content
