#include "framework/boosters/boosters_panel.h"

#include "framework/boosters/boosters_controller.h"
#include "framework/state/user_progress.h"

namespace septet {

void BoostersPanel::Awake() {
    Panel::Awake();
    for (Button* button : hideButtons) {
        if (!button) continue;
        Listen(button->onClick, [this] { OnCloseClick(); });
    }
    // At wake rather than at start, so a purchase completed by the very first Init is not missed.
    if (monetizeButton) Listen(monetizeButton->PurchaseComplete, [this] { OnPurchaseComplete(); });
}

void BoostersPanel::Init(const BoosterPreset& preset) {
    preset_ = preset;
    Show();
}

void BoostersPanel::Show() {
    // The content first: setting the price may complete the purchase at once (videos already watched),
    // and the panel then hides again rather than opening over a finished sale.
    Panel::Show();
    UpdatePanel();
}

void BoostersPanel::UpdatePanel() {
    item_ = UserProgress::Current().CurrentGameId() + preset_.name;
    if (icon) icon->sprite = preset_.icon;
    if (title) title->text = preset_.Title();
    if (count) count->text = "x " + std::to_string(preset_.countToBuy);
    if (description) description->text = preset_.description;
    if (priceLabel) priceLabel->SetPrice(item_, preset_.price);
    if (monetizeButton) {
        monetizeButton->view().SetActive(true);
        monetizeButton->SetPrice(item_, preset_.price);
    }
}

void BoostersPanel::OnPurchaseComplete() {
    Ref<BoostersPanel> self(this);
    const BoosterPreset preset = preset_;
    BoostersController::Instance().OnBoosterPurchased(preset);
    if (self) Hide();
}

void BoostersPanel::OnCloseClick() {
    Ref<BoostersPanel> self(this);
    Hide();
    if (self) Closed.Raise();
}

}  // namespace septet
