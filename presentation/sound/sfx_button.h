// The sound on/off button, and the stored setting behind it.
#pragma once

#include <string>

#include "platform/view.h"
#include "platform/widgets.h"

namespace septet {

class SfxButton : public Behaviour {
public:
    static constexpr const char* kKey = "Sfx";

    // A mixer state and the icon that shows it.
    struct State {
        bool soundOn = true;  // the mixer snapshot: every sound audible, or all muted
        std::string sprite;
    };

    Image* icon = nullptr;
    View* slash = nullptr;  // optional: a stroke across the icon, shown while muted
    State sfxOn;   // defaults: audible, speaker icon
    State sfxOff;  // defaults: muted, muted-speaker icon

    SfxButton();

    // The stored setting: integer 1 (on) or 0 (off) under "Sfx"; absent means on.
    static bool IsOn();
    static void SetIsOn(bool on);

    // Applies the state of the setting at once: the mixer and the icon.
    void UpdateState();
    // Flips the setting and applies it. The view's Button, if any, calls it on click.
    void ChangeState();

protected:
    void Start() override;
};

}  // namespace septet
