/*
 * Plays keyframed clips on a view by rewriting its animation offset, scale, rotation and alpha
 * from scratch. SetTrigger captures those fields, picks the clip and restarts its time; Advance
 * moves the time on and, when needed, calls Apply, which evaluates the curves and fills
 * kFromCurrent keys from the captured values. The capture has to come before Apply, which
 * overwrites the fields.
 */
#include "platform/animator.h"

#include <algorithm>
#include <cmath>

namespace septet {

float ApplyEase(Ease ease, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    switch (ease) {
        case Ease::Linear: return t;
        case Ease::OutQuad: return 1 - (1 - t) * (1 - t);
        case Ease::InQuad: return t * t;
        case Ease::InOutQuad: return t < 0.5f ? 2 * t * t : 1 - 2 * (1 - t) * (1 - t);
        case Ease::OutCubic: return 1 - (1 - t) * (1 - t) * (1 - t);
        case Ease::InCubic: return t * t * t;
        case Ease::OutBack: {
            // With c3 = c1 + 1 the curve starts at 0 and ends at 1, but overshoots on the way: t =
            // 0.5 gives about 1.088.
            const float c1 = 1.70158f, c3 = c1 + 1;
            float u = t - 1;
            return 1 + c3 * u * u * u + c1 * u * u;
        }
    }
    return t;
}

float Curve::Evaluate(float time, float current) const {
    auto value = [current](const Keyframe& k) { return k.value == kFromCurrent ? current : k.value; };
    if (keys.empty()) return 0;
    if (time <= keys.front().time) return value(keys.front());
    for (size_t i = 1; i < keys.size(); ++i) {
        const Keyframe& a = keys[i - 1];
        const Keyframe& b = keys[i];
        // Earlier keys were passed over, so time lies beyond a.time. Where two keys share a time,
        // the earlier one answers at that exact time and the later one takes over just after it.
        if (time <= b.time) {
            float span = b.time - a.time;
            float t = span > 0 ? (time - a.time) / span : 1;
            return value(a) + (value(b) - value(a)) * ApplyEase(b.ease, t);
        }
    }
    return value(keys.back());
}

float AnimationClip::Duration() const {
    float d = 0;
    for (auto& [property, curve] : curves) d = std::max(d, curve.Duration());
    return d;
}

void Animator::SetTrigger(const std::string& trigger) {
    View& v = view();
    fromScale_ = v.animScale;
    fromOffset_ = v.animOffset;
    fromRotation_ = v.animRotation;
    fromAlpha_ = v.animAlpha;
    current_ = trigger;
    auto it = clips.find(trigger);
    clip_ = it == clips.end() ? nullptr : it->second;
    duration_ = clip_ ? clip_->Duration() : 0;
    time_ = 0;
    Apply();
    onCurrentChanged();
}

bool Animator::IsPlaying() const {
    if (!clip_) return false;
    return clip_->loop || time_ < duration_;
}

void Animator::Advance(float gameDelta, float unscaledDelta) {
    if (!clip_) return;
    float before = time_;
    time_ += unscaledTime ? unscaledDelta : gameDelta;
    // A zero delta leaves a clip that ends where it was, so its last pose still holds.
    if (time_ == before && !clip_->loop) return;
    // Past its end a clip writes its last values every frame: nothing to do while they still stand.
    if (settled_) {
        const View& v = view();
        // If other code has written these fields since, the comparison fails and Apply puts the
        // clip's last pose back.
        if (v.animOffset == settled_->offset && v.animScale == settled_->scale &&
            v.animRotation == settled_->rotation && v.animAlpha == settled_->alpha)
            return;
    }
    Apply();
}

float Animator::CurrentValue(ClipProperty property) const {
    switch (property) {
        case ClipProperty::Scale:
        // A uniform scale starts from x alone: a view left at (1.2, 0.8) starts both axes at 1.2.
        case ClipProperty::ScaleX: return fromScale_.x;
        case ClipProperty::ScaleY: return fromScale_.y;
        case ClipProperty::Alpha: return fromAlpha_;
        case ClipProperty::Rotation: return fromRotation_;
        case ClipProperty::OffsetX: return fromOffset_.x;
        case ClipProperty::OffsetY: return fromOffset_.y;
    }
    return 0;
}

void Animator::OnDisable() {
    // A view that comes back shows its resting state.
    clip_ = nullptr;
    current_.clear();
    time_ = 0;
    Apply();
    onCurrentChanged();
}

void Animator::Apply() {
    View& v = view();
    v.animOffset = {0, 0};
    v.animScale = {1, 1};
    v.animRotation = 0;
    v.animAlpha = 1;
    settled_.reset();
    if (!clip_) return;
    float t = time_;
    // Time keeps growing and is wrapped only here: 1.5 s into a 0.7 s loop reads the curves at 0.1
    // s.
    if (clip_->loop && duration_ > 0) t = std::fmod(time_, duration_);
    for (auto& [property, curve] : clip_->curves) {
        // An empty curve evaluates to 0, which would flatten the scale or hide the view; skipping
        // it keeps the resting value.
        if (curve.empty()) continue;
        float value = curve.Evaluate(t, CurrentValue(property));
        switch (property) {
            // Scale multiplies so that curves combine: Scale 1.2 with ScaleX 0.5 gives (0.6, 1.2).
            case ClipProperty::Scale: v.animScale = {v.animScale.x * value, v.animScale.y * value}; break;
            case ClipProperty::ScaleX: v.animScale.x *= value; break;
            case ClipProperty::ScaleY: v.animScale.y *= value; break;
            case ClipProperty::Alpha: v.animAlpha = value; break;
            case ClipProperty::Rotation: v.animRotation = value; break;
            case ClipProperty::OffsetX: v.animOffset.x = value; break;
            case ClipProperty::OffsetY: v.animOffset.y = value; break;
        }
    }
    // Strictly past the end every curve gives its last key, so later frames would write the same.
    if (!clip_->loop && t > duration_) settled_ = Pose{v.animOffset, v.animScale, v.animRotation, v.animAlpha};
}

}  // namespace septet
