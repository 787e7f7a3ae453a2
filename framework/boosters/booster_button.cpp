/*
 * Keeps one bar button in step with the boosters held. Awake subscribes to the click and to the
 * controller's events; those events lead to UpdateButton, which reads the count afresh, so the
 * button stores none of its own. Init must supply the preset before anything is drawn. A click
 * raises the button if a booster is held and passes the preset on through Select; Deselect takes
 * the raise back.
 */
#include "framework/boosters/booster_button.h"

#include <string>

#include "framework/boosters/boosters_controller.h"
#include "framework/bricks/sorting_order_applier.h"

namespace septet {

void BoosterButton::Awake() {
    if (button) Listen(button->onClick, [this] { OnClick(); });
    BoostersController& controller = BoostersController::Instance();
    Listen(controller.BoosterPurchased, [this](const BoosterPreset& p) { OnButtonUpdate(p); });
    Listen(controller.BoosterUpdated, [this](const BoosterPreset& p) { OnButtonUpdate(p); });
    Listen(controller.BoosterProceeded, [this](const BoosterPreset& p, bool succeed) { OnButtonUpdate(p, succeed); });

    // Graphics that ignore the pointer at this moment are left out, so SetRaycast(true) later does
    // not turn decorative ones into click targets.
    std::vector<Graphic*> graphics;
    view().GetInChildren(graphics);
    for (Graphic* g : graphics)
        if (g->raycastTarget) raycastGraphics_.emplace_back(g);
}

bool BoosterButton::IsPurchased() const { return BoostersController::Instance().IsBoosterPurchased(preset_); }

void BoosterButton::Init(const BoosterPreset& preset, int sortingOrder, bool buy) {
    preset_ = preset;
    highlightSortingOrder = sortingOrder;
    canBuy = buy;
    initialized_ = true;
    if (icon) icon->sprite = preset.icon;
    UpdateButton();
}

void BoosterButton::UpdateButton() {
    // Controller events can arrive between Awake and Init, when there is no preset to look up.
    if (!initialized_) return;
    const bool held = IsPurchased();
    const bool showCount = held || !canBuy;
    if (counter) counter->SetActive(showCount);
    if (counterEmpty) counterEmpty->SetActive(!showCount);
    // Not held but for sale: the text and clickability stay as they are, so a click opens the panel.
    if (!showCount) return;
    // With none held and canBuy false, the count reads 0 and the button stops taking clicks.
    const int count = BoostersController::Instance().GetBoosterPurchaseCount(preset_);
    if (countText) countText->text = std::to_string(count);
    if (button) button->interactable = count > 0;
}

void BoosterButton::OnClick() {
    // Read once before Select, so the highlight and the flag listeners get agree even if a
    // listener spends the booster.
    const bool held = IsPurchased();
    if (held) Highlight();
    // A copy: a listener may re-initialise this button.
    const BoosterPreset preset = preset_;
    Select.Raise(preset, held);
}

void BoosterButton::Highlight() {
    auto* applier = view().Get<SortingOrderApplier>();
    if (!applier) applier = view().Add<SortingOrderApplier>();
    applier->SetSortingOrder(highlightSortingOrder);
}

void BoosterButton::Deselect() {
    // Looked up without adding one: a button that was never raised has nothing to hide.
    if (auto* applier = view().Get<SortingOrderApplier>()) applier->Hide();
    UpdateButton();
}

void BoosterButton::SetRaycast(bool value) {
    for (auto& g : raycastGraphics_)
        if (Graphic* graphic = g.get()) graphic->raycastTarget = value;
}

void BoosterButton::OnButtonUpdate(const BoosterPreset& p) {
    if (p == preset_) UpdateButton();
}

// No preset comparison here: after a booster has run, every initialised button refreshes,
// whichever booster it was.
void BoosterButton::OnButtonUpdate(const BoosterPreset&, bool) { UpdateButton(); }

}  // namespace septet
