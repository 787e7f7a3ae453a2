// The purchase panel of a booster the player does not hold: its icon, name, description, how many one
// purchase gives, the price and the purchase button.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "economy/monetize_button.h"
#include "economy/price_label.h"
#include "framework/boosters/booster_preset.h"
#include "platform/event.h"
#include "platform/object.h"
#include "presentation/sound/panel.h"

namespace septet {

// The view fields (and the Panel's content and hide buttons) are set where the panel is built, before
// it wakes.
class BoostersPanel : public Panel {
public:
    Image* icon = nullptr;
    Text* title = nullptr;
    Text* description = nullptr;
    PriceLabel* priceLabel = nullptr;
    Text* count = nullptr;
    MonetizeButton* monetizeButton = nullptr;

    // The player closed the panel through a hide button without buying. The board was minimized for
    // the panel; whoever shows it restores the board here. A purchase does not raise it: the booster
    // then waits for its target with game time stopped.
    Event<> Closed;

    const BoosterPreset& Preset() const { return preset_; }
    // The booster item on sale: the current game id followed by the preset's name.
    const std::string& Item() const { return item_; }

    // Stores the preset and opens the panel.
    void Init(const BoosterPreset& preset);
    void Show() override;
    void UpdatePanel();
    void OnPurchaseComplete();

protected:
    void Awake() override;

private:
    void OnCloseClick();

    BoosterPreset preset_;
    std::string item_;
};

}  // namespace septet
