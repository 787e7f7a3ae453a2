// The small motion toolkit of bricks, pieces and effects: fixed-length interpolations and timed calls,
// all in game time, so they stand still while the time scale is 0.
#pragma once

#include <functional>

#include "platform/math.h"
#include "platform/sequence.h"
#include "platform/view.h"

namespace septet {

class MoveHelper {
public:
    static constexpr float kDuration = 0.1f;          // DoLocalMove, DoLerp, DoLocalScale
    static constexpr float kRotationDuration = 0.15f;  // DoRotation

    // The returned sequences are not started: the caller runs them on a behaviour of its choice. They end
    // silently when their view is destroyed.
    static Sequence DoLocalMove(View* view, Vec2 position);
    // Without onUpdate it only takes the time.
    static Sequence DoLerp(Vec2 start, Vec2 target, std::function<void(Vec2)> onUpdate);
    static Sequence DoLocalScale(View* view, Vec3 scale);
    // Degrees; blends along the shorter way round and ends on the target exactly.
    static Sequence DoRotation(View* view, float rotation, std::function<void()> onComplete);

    // Runs onComplete after delay seconds of game time, as a sequence of the host: never once the host
    // has been destroyed.
    static void DelayedCall(Behaviour& host, float delay, std::function<void()> onComplete);
    static Sequence DoDelayedCall(float delay, std::function<void()> onComplete);

    // Game time stands still (a panel or the pause holds it, or the scale is 0). Passing effects that
    // would freeze then end at once instead, so that a world under a panel can go idle.
    static bool GameTimeStopped();

    // The shape every interpolation here shares, for other durations (a brick's own move). The clock's
    // last frame counts as the first elapsed time, so a duration of no more than one frame applies the
    // end at once. apply receives the fraction (1 exactly at the end) and returns false when its target
    // is gone, which ends the sequence without onComplete.
    // It sleeps while game time stands still, so a move frozen under a panel keeps no frame loop awake.
    static Sequence DoInterpolation(float duration, std::function<bool(float fraction)> apply,
                                    std::function<void()> onComplete);
    // The same for a passing effect that ends when game time stops: stepped on every frame, so apply
    // sees the stop (GameTimeStopped) and can end it there.
    static Sequence DoPassingInterpolation(float duration, std::function<bool(float fraction)> apply,
                                           std::function<void()> onComplete);
};

}  // namespace septet
