// The theme picker: one tile per theme of the current game. A click on a tile makes its theme current at
// once, so the whole screen shows it; a locked theme shows its price and the selling button; closing the
// panel goes back to the last theme that is free or bought, so only those are ever stored.
#pragma once

#include <string>
#include <vector>

#include "platform/event.h"
#include "platform/object.h"
#include "platform/view.h"
#include "platform/widgets.h"
#include "presentation/sound/panel.h"
#include "presentation/themes/theme_preset.h"

namespace septet {

class MonetizeButton;
class PriceLabel;

// One tile: sample bricks in the theme's button colours on its board colour, the price still due and the
// check marks of the theme in force. The view fields are set where the tile is built, before it wakes.
class ThemePreview : public Behaviour {
public:
    Button* button = nullptr;
    std::vector<Image*> bricks;      // brick i takes buttonColors[i] (clamped)
    std::vector<Image*> background;  // in the theme's fieldColor
    Text* price = nullptr;           // the coins or videos still due; empty when free or bought
    Image* ads = nullptr;            // the video icon, shown for a locked theme priced in videos
    Image* coin = nullptr;           // optional: the coin icon, shown for a locked theme priced in coins
    std::vector<View*> checkMarks;   // shown while the tile's theme is the one in force

    // Raised with the tile when it is clicked.
    Event<ThemePreview&> Click;

    // Null until a theme is given.
    const ThemePreset* Theme() const { return hasTheme_ ? &theme_ : nullptr; }
    void SetTheme(const ThemePreset& theme);
    // Free (a price below 1) or bought.
    bool IsAvailable() const;

    // Paints the tile from its theme; does nothing without one.
    void UpdateTheme();
    void OnClick() { Click.Raise(*this); }

protected:
    void Awake() override;
    void OnEnable() override;

private:
    ThemePreset theme_;
    bool hasTheme_ = false;
};

// The fields are set where the panel is built, before it wakes (with the Panel's toggle, content and
// hide buttons).
class ThemePanel : public Panel {
public:
    // Tiles made from this template under themePreviewParent, whose layout arranges them.
    std::string previewTemplate = "ThemePreview";
    View* themePreviewParent = nullptr;
    View* playButton = nullptr;                 // shown while the selected theme is free or bought
    MonetizeButton* monetizeButton = nullptr;   // shown, with the price, while it must be bought
    PriceLabel* priceLabel = nullptr;           // optional: the price of the selected locked theme
    int maxPresetsCount = ThemesCollection::kMaxThemes;

    const std::vector<Ref<ThemePreview>>& Previews() const { return previews_; }
    // The last selected theme that is free or bought: what closing the panel goes back to.
    const ThemePreset& LastAvailableTheme() const { return lastAvailableTheme_; }
    bool IsShown() const { return shown_; }

    void Show() override;
    void Hide() override;
    void UpdatePresets();
    void UpdateButtons();
    void OnThemeClick(ThemePreview& themePreview);
    void OnPurchaseComplete();

protected:
    // Makes the tiles (once) and listens to the selling button.
    void Awake() override;

private:
    std::vector<Ref<ThemePreview>> previews_;
    ThemePreset lastAvailableTheme_;
    bool shown_ = false;
};

}  // namespace septet
