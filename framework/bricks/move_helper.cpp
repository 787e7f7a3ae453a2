/*
 * Runs timed changes as coroutines that hand a callback a fraction growing to 1. The view moves
 * keep a Ref to their target and their start value inside that callback, write a blend of start
 * and end on each step, and stop once the Ref is empty. Nothing moves until a behaviour starts the
 * returned sequence; DelayedCall does that itself.
 */
#include "framework/bricks/move_helper.h"

#include <cmath>
#include <optional>
#include <utility>

#include "platform/world.h"

namespace septet {

namespace {

constexpr double kPi = 3.14159265358979323846;

// The end value is returned as given rather than computed, so a move lands exactly on its target.
Vec2 Blend(Vec2 from, Vec2 to, float fraction) { return fraction >= 1 ? to : from + (to - from) * fraction; }

Vec3 Blend(Vec3 from, Vec3 to, float fraction) { return fraction >= 1 ? to : from + (to - from) * fraction; }

// Normalised linear interpolation of two rotations about the screen normal, through their half-angle
// unit quaternions, taking the shorter way. The result stays within half a turn of `from`, so the
// stored angle moves continuously.
float BlendRotation(float from, float to, float fraction) {
    if (fraction >= 1) return to;
    // Degrees to half-angle radians in one factor: 90 degrees becomes pi/4, so w and z are both
    // about 0.707.
    const double a = from * kPi / 360.0;
    const double b = to * kPi / 360.0;
    double w0 = std::cos(a), z0 = std::sin(a), w1 = std::cos(b), z1 = std::sin(b);
    // A quaternion and its negative are the same rotation, and a negative dot product means the
    // blend would go the long way. From 0 to 270 the dot is about -0.707, so the end is negated
    // and the view turns back by 90 instead.
    if (w0 * w1 + z0 * z1 < 0) {
        w1 = -w1;
        z1 = -z1;
    }
    const double w = w0 + (w1 - w0) * fraction;
    const double z = z0 + (z1 - z0) * fraction;
    const double angle = 2.0 * std::atan2(z, w) * 180.0 / kPi;
    // atan2 needs only the ratio of z to w, so the blend is never scaled to unit length. The
    // remainder brings the turn into -180 to 180: halfway from 350 to 10 gives 360, not 0.
    return from + (float)std::remainder(angle - from, 360.0);
}

float LastFrame() { return World::Get().clock().deltaTime; }

}  // namespace

namespace {
// The callbacks are taken by value so that they live in the coroutine frame; references would
// dangle once the caller returns.
template <class FrameWait>
Sequence Interpolate(float duration, std::function<bool(float)> apply, std::function<void()> onComplete) {
    float t = LastFrame();
    // With a duration of 0.1 and frames of 0.04 the fractions are 0.4, 0.8 and then 1 from the
    // call after the loop. A duration of 0 never enters the loop, so nothing divides by it.
    while (t < duration) {
        if (apply && !apply(t / duration)) co_return;
        co_await FrameWait{};
        t += LastFrame();
    }
    if (apply && !apply(1)) co_return;
    if (onComplete) onComplete();
}
}  // namespace

Sequence MoveHelper::DoInterpolation(float duration, std::function<bool(float)> apply,
                                     std::function<void()> onComplete) {
    return Interpolate<NextGameFrame>(duration, std::move(apply), std::move(onComplete));
}

Sequence MoveHelper::DoPassingInterpolation(float duration, std::function<bool(float)> apply,
                                            std::function<void()> onComplete) {
    return Interpolate<NextFrame>(duration, std::move(apply), std::move(onComplete));
}

Sequence MoveHelper::DoLocalMove(View* view, Vec2 position) {
    // The start is read on the first step, as the sequence may be started later than it is made.
    return DoInterpolation(
        kDuration,
        [target = Ref<View>(view), start = std::optional<Vec2>(), position](float f) mutable {
            if (!target) return false;
            // Kept in the callback between steps, hence the mutable lambda: reading the position
            // anew each time would blend from an already moved point.
            if (!start) start = target->anchoredPosition;
            target->anchoredPosition = Blend(*start, position, f);
            return true;
        },
        nullptr);
}

Sequence MoveHelper::DoLerp(Vec2 start, Vec2 target, std::function<void(Vec2)> onUpdate) {
    return DoInterpolation(
        kDuration,
        [start, target, onUpdate = std::move(onUpdate)](float f) {
            if (onUpdate) onUpdate(Blend(start, target, f));
            return true;
        },
        nullptr);
}

Sequence MoveHelper::DoLocalScale(View* view, Vec3 scale) {
    return DoInterpolation(
        kDuration,
        [target = Ref<View>(view), start = std::optional<Vec3>(), scale](float f) mutable {
            if (!target) return false;
            if (!start) start = target->localScale;
            target->localScale = Blend(*start, scale, f);
            return true;
        },
        nullptr);
}

Sequence MoveHelper::DoRotation(View* view, float rotation, std::function<void()> onComplete) {
    return DoInterpolation(
        kRotationDuration,
        [target = Ref<View>(view), start = std::optional<float>(), rotation](float f) mutable {
            if (!target) return false;
            if (!start) start = target->localRotation;
            target->localRotation = BlendRotation(*start, rotation, f);
            return true;
        },
        std::move(onComplete));
}

void MoveHelper::DelayedCall(Behaviour& host, float delay, std::function<void()> onComplete) {
    host.StartSequence(DoDelayedCall(delay, std::move(onComplete)));
}

Sequence MoveHelper::DoDelayedCall(float delay, std::function<void()> onComplete) {
    co_await WaitSeconds{delay};
    if (onComplete) onComplete();
}

bool MoveHelper::GameTimeStopped() {
    const FrameClock& clock = World::Get().clock();
    return clock.IsGameTimePaused() || clock.timeScale <= 0;
}

}  // namespace septet
