// A panel's entrance: its view fades in and its card grows from a little smaller, in real time, so the
// motion also runs while game time is stopped (which a panel over the board usually does).
#pragma once

#include "platform/object.h"
#include "platform/sequence.h"
#include "platform/view.h"

namespace septet {

class PanelMotion : public Behaviour {
public:
    static constexpr float kDuration = 0.18f;
    static constexpr float kStartScale = 0.9f;

    View* card = nullptr;  // scaled; the component's own view is faded

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    Sequence Enter();
    void Apply(float progress);
};

}  // namespace septet
