/*
 * Switches one content view on and off from a toggle's value; hide buttons turn that toggle off
 * rather than touching the content.
 */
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
        Listen(showToggle->onValueChanged, [this](bool value) { OnOptionsToggleClick(value); });
    }
    for (Button* button : hideButtons) {
        if (!button) continue;
        Listen(button->onClick, [this] {
            // Without a toggle these clicks do nothing here.
            if (Toggle* toggle = toggle_.get()) toggle->SetIsOn(false);
        });
    }
}

}  // namespace septet
