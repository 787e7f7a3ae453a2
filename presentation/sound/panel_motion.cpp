/*
 * Restarts an entrance whenever its component is enabled: Enter advances progress each frame and
 * Apply turns it into alpha and card scale.
 */
#include "presentation/sound/panel_motion.h"

#include <algorithm>

#include "platform/world.h"

namespace septet {

void PanelMotion::Apply(float progress) {
    // Eased out: quick at first, settling at the end.
    const float eased = 1 - (1 - progress) * (1 - progress);
    // Progress 0.5 gives eased 0.75, hence alpha 0.75 and card scale 0.975.
    view().alpha = eased;
    if (card) {
        const float scale = kStartScale + (1 - kStartScale) * eased;
        card->animScale = {scale, scale};
    }
}

void PanelMotion::OnEnable() {
    StopAllSequences();
    Apply(0);
    StartSequence(Enter());
}

void PanelMotion::OnDisable() {
    StopAllSequences();
    // An entrance cut short still ends opaque and full size.
    Apply(1);
}

Sequence PanelMotion::Enter() {
    float elapsed = 0;
    while (elapsed < kDuration) {
        co_await NextFrame{};
        elapsed += world().clock().unscaledDeltaTime;
        Apply(std::min(elapsed / kDuration, 1.0f));
    }
}

}  // namespace septet
