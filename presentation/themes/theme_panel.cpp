#include "presentation/themes/theme_panel.h"

#include <algorithm>
#include <stdexcept>

#include "economy/monetize_button.h"
#include "economy/price_label.h"
#include "framework/state/user_progress.h"
#include "platform/log.h"
#include "platform/world.h"
#include "presentation/themes/theme_controller.h"

namespace septet {

namespace {

template <class C>
void SetActive(C* item, bool active) {
    if (item) item->view().SetActive(active);
}

void SetActive(View* view, bool active) {
    if (view) view->SetActive(active);
}

bool IsAvailable(const ThemePreset& theme) {
    return theme.IsFree() || ThemeController::Instance().IsThemePurchased(theme);
}

}  // namespace

// ---- ThemePreview ----

void ThemePreview::Awake() {
    if (button) Listen(button->onClick, [this] { OnClick(); });
    ThemeController& controller = ThemeController::Instance();
    Listen(controller.ThemeChanged, [this] { UpdateTheme(); });
    Listen(controller.ThemePurchased, [this](const ThemePreset&) { UpdateTheme(); });
    // A video watched towards the theme lowers what is still due.
    Listen(UserProgress::Current().ProgressUpdate, [this] { UpdateTheme(); });
}

void ThemePreview::OnEnable() { UpdateTheme(); }

void ThemePreview::SetTheme(const ThemePreset& theme) {
    theme_ = theme;
    hasTheme_ = true;
}

bool ThemePreview::IsAvailable() const { return hasTheme_ && septet::IsAvailable(theme_); }

void ThemePreview::UpdateTheme() {
    if (!hasTheme_) return;
    for (size_t i = 0; i < bricks.size(); ++i)
        if (bricks[i]) bricks[i]->color = theme_.ButtonColor((int)i);
    for (Image* image : background)
        if (image) image->color = theme_.fieldColor;

    const bool available = IsAvailable();
    if (price) {
        price->color = theme_.text;
        const int due = std::max(0, theme_.price.value - UserProgress::Current().GetItemPurchaseProgress(theme_.name));
        price->text = available ? std::string() : std::to_string(due);
    }
    if (ads) {
        ads->color = theme_.text;
        ads->view().SetActive(!available && theme_.price.type == PriceType::Ads);
    }
    if (coin) coin->view().SetActive(!available && theme_.price.type == PriceType::Coins);

    const bool current = ThemeController::Instance().CurrentTheme().name == theme_.name;
    for (View* mark : checkMarks)
        if (mark) mark->SetActive(current);
}

// ---- ThemePanel ----

void ThemePanel::Awake() {
    Panel::Awake();
    if (!themePreviewParent) throw std::invalid_argument("ThemePanel: no parent for the theme tiles");
    for (int i = 0; i < maxPresetsCount; ++i) {
        View* v = world().Instantiate(previewTemplate, themePreviewParent);
        auto* preview = v->Get<ThemePreview>();
        if (!preview) throw std::invalid_argument("Theme tile template \"" + previewTemplate + "\" has no ThemePreview");
        v->name = "ThemePreview_" + std::to_string(i);
        Listen(preview->Click, [this](ThemePreview& tile) { OnThemeClick(tile); });
        v->SetActive(false);
        previews_.emplace_back(preview);
    }
    // Once, here: a panel shown and hidden many times still records one purchase per payment.
    if (monetizeButton) Listen(monetizeButton->PurchaseComplete, [this] { OnPurchaseComplete(); });
}

void ThemePanel::Show() {
    const ThemePreset& current = ThemeController::Instance().CurrentTheme();
    // What closing goes back to, taken afresh for the game shown now. A theme in force that is neither
    // free nor bought (a progress record lost since) gives way to the collection's first, free, theme.
    std::vector<ThemePreset> themes = ThemeController::Instance().GetThemes();
    lastAvailableTheme_ = IsAvailable(current) || themes.empty() ? current : themes.front();
    shown_ = true;
    UpdatePresets();
    Panel::Show();
}

void ThemePanel::UpdatePresets() {
    std::vector<ThemePreset> themes = ThemeController::Instance().GetThemes();
    for (size_t i = 0; i < previews_.size(); ++i) {
        ThemePreview* preview = previews_[i].get();
        if (!preview) continue;
        if (i >= themes.size()) {
            preview->view().SetActive(false);
            continue;
        }
        preview->SetTheme(themes[i]);
        preview->UpdateTheme();
        preview->view().SetActive(true);
    }
    UpdateButtons();
}

void ThemePanel::UpdateButtons() {
    SetActive(playButton, false);
    SetActive(monetizeButton, false);
    SetActive(priceLabel, false);
    const ThemePreset& theme = ThemeController::Instance().CurrentTheme();
    if (IsAvailable(theme)) {
        lastAvailableTheme_ = theme;
        SetActive(playButton, true);
        return;
    }
    // Copies: a purchase completed inside SetPrice changes the theme in force.
    const std::string item = theme.name;
    const Price price = theme.price;
    SetActive(priceLabel, true);
    if (priceLabel) priceLabel->SetPrice(item, price);
    SetActive(monetizeButton, true);
    // Last: videos watched earlier may already cover the price, and then the purchase completes here.
    if (monetizeButton) monetizeButton->SetPrice(item, price);
}

void ThemePanel::OnThemeClick(ThemePreview& themePreview) {
    const ThemePreset* theme = themePreview.Theme();
    if (!theme) return;
    // A copy: the tile keeps its own.
    ThemeController::Instance().SetCurrentTheme(ThemePreset(*theme));
    UpdateButtons();
}

void ThemePanel::OnPurchaseComplete() {
    ThemeController& controller = ThemeController::Instance();
    // The theme the button was selling, which is the selected one unless the player moved on to a free
    // theme while a video was still playing: the videos then pay for the theme they were watched for.
    const std::string item = monetizeButton ? monetizeButton->Item() : controller.CurrentTheme().name;
    const std::vector<ThemePreset> themes = controller.GetThemes();
    auto it = std::find_if(themes.begin(), themes.end(), [&](const ThemePreset& t) { return t.name == item; });
    if (it == themes.end()) {
        Log::Error("ThemePanel: the purchased theme \"" + item + "\" is not in the current collection");
        return;
    }
    if (!controller.IsThemePurchased(*it)) controller.OnThemePurchased(*it);
    if (controller.CurrentTheme().name == item) {
        lastAvailableTheme_ = controller.CurrentTheme();
        controller.SaveCurrentTheme();
    }
    UpdateButtons();
}

void ThemePanel::Hide() {
    Panel::Hide();
    for (auto& preview : previews_)
        if (ThemePreview* p = preview.get()) p->view().SetActive(false);
    if (!shown_) return;
    shown_ = false;
    // A theme only looked at goes back; the stored theme is always a free or bought one.
    ThemeController& controller = ThemeController::Instance();
    controller.SetCurrentTheme(ThemePreset(lastAvailableTheme_));
    controller.SaveCurrentTheme();
}

}  // namespace septet
