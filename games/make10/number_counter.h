// The sum beside a row or above a column of the Make 10 board. It pops on every change of value and
// switches to its highlighted look while the sum is past the target.
#pragma once

#include "platform/animator.h"
#include "platform/object.h"
#include "platform/widgets.h"

namespace septet {

class NumberCounter : public Behaviour {
public:
    static constexpr const char* kOn = "On";

    // Editor settings. The highlighted label may sit on a view of its own (a badge), which is what is
    // shown and hidden.
    Text* label = nullptr;
    Text* highlightedLabel = nullptr;
    View* highlightedView = nullptr;
    Animator* animation = nullptr;

    int Value() const { return value_; }
    // Shows the value, in the highlighted look when it is above maxValue; nothing happens, not even the
    // pop, when the value is unchanged.
    void UpdateValue(int value, int maxValue);

protected:
    void Awake() override;

private:
    void Show(bool highlighted);
    int value_ = 0;
};

}  // namespace septet
