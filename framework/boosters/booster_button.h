// One button of the booster bar: the booster's icon, how many the player holds, or a buy badge.
#pragma once

#include <vector>

#include "framework/boosters/booster_preset.h"
#include "platform/event.h"
#include "platform/object.h"
#include "platform/view.h"
#include "platform/widgets.h"

namespace septet {

// The view fields are set where the button is built (its template), before it wakes.
class BoosterButton : public Behaviour {
public:
    Image* icon = nullptr;        // shows the preset's Icon
    Button* button = nullptr;     // the clickable control
    View* counter = nullptr;      // count badge: shown when held, or when the game sells no boosters
    View* counterEmpty = nullptr; // buy badge: shown when not held and buying is allowed
    Text* countText = nullptr;    // the held count
    Text* emptyText = nullptr;    // label of the buy badge

    // A click: the preset, and whether the player holds one.
    Event<const BoosterPreset&, bool> Select;

    int highlightSortingOrder = 0;  // drawing order while the button is raised above the board blocker
    bool canBuy = true;             // the game sells boosters the player does not hold

    const BoosterPreset& Preset() const { return preset_; }
    const BoosterPreset& preset() const { return preset_; }
    bool IsPurchased() const;

    void Init(const BoosterPreset& preset, int highlightSortingOrder, bool canBuy);
    // Badges, count and clickability from the held count.
    void UpdateButton();
    // Raises the button above the board blocker when held, then Select.
    void OnClick();
    void Highlight();
    // Lets the button down again and refreshes it.
    void Deselect();
    // Whether the button takes the pointer at all (it does not while the game is over).
    void SetRaycast(bool value);

    void OnButtonUpdate(const BoosterPreset& preset);
    void OnButtonUpdate(const BoosterPreset& preset, bool succeed);

protected:
    void Awake() override;

private:
    BoosterPreset preset_;
    bool initialized_ = false;
    // The graphics that take the pointer as built; SetRaycast switches exactly these.
    std::vector<Ref<Graphic>> raycastGraphics_;
};

}  // namespace septet
