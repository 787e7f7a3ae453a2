#include "presentation/sound/panel.h"

namespace septet {

void Panel::Show() {
    if (content) content->SetActive(true);
}

void Panel::Hide() {
    if (content) content->SetActive(false);
}

void Panel::OnOptionsToggleClick(bool value) {
    if (value) Show();
    else Hide();
}

void Panel::Awake() {
    if (showToggle) {
        toggle_ = showToggle;
        toggleSubscription_ = showToggle->onValueChanged.Subscribe([this](bool value) { OnOptionsToggleClick(value); });
    }
    for (Button* button : hideButtons) {
        if (!button) continue;
        int id = button->onClick.Subscribe([this] {
            if (Toggle* toggle = toggle_.get()) toggle->SetIsOn(false);
        });
        hideSubscriptions_.emplace_back(Ref<Button>(button), id);
    }
}

void Panel::OnDestroy() {
    if (Toggle* toggle = toggle_.get()) toggle->onValueChanged.Unsubscribe(toggleSubscription_);
    for (auto& [button, id] : hideSubscriptions_)
        if (Button* b = button.get()) b->onClick.Unsubscribe(id);
    hideSubscriptions_.clear();
}

}  // namespace septet
