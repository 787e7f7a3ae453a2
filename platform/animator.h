// Animation triggers: a trigger name starts a clip that plays offsets (scale, alpha, rotation,
// position) on the view over time. Clips never change game state.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/view.h"

namespace septet {

enum class Ease { Linear, OutQuad, InQuad, InOutQuad, OutBack, OutCubic, InCubic };
float ApplyEase(Ease ease, float t);

// A key whose value is kFromCurrent starts from wherever the property stood when the trigger was set,
// so a clip can ease from any earlier state (the board's size changes).
inline constexpr float kFromCurrent = -1e30f;

struct Keyframe {
    float time = 0;
    float value = 0;
    Ease ease = Ease::Linear;  // easing of the segment that ends at this key
};

struct Curve {
    std::vector<Keyframe> keys;
    bool empty() const { return keys.empty(); }
    float Evaluate(float time, float current = 0) const;
    float Duration() const { return keys.empty() ? 0 : keys.back().time; }
};

enum class ClipProperty { Scale, ScaleX, ScaleY, Alpha, Rotation, OffsetX, OffsetY };

struct AnimationClip {
    AnimationClip() = default;
    explicit AnimationClip(std::string clipName) : name(std::move(clipName)) {}

    std::string name;
    bool loop = false;
    std::map<ClipProperty, Curve> curves;
    float Duration() const;
    AnimationClip& Add(ClipProperty property, std::vector<Keyframe> keys) {
        curves[property].keys = std::move(keys);
        return *this;
    }
};

// A named set of clips, shared by every view that plays them.
using ClipSet = std::map<std::string, std::shared_ptr<const AnimationClip>>;

class Animator : public Behaviour {
public:
    // The clips this animator plays, by trigger name. A trigger with no clip resets the offsets.
    ClipSet clips;
    // Runs on unscaled time, so it moves while game time is stopped.
    bool unscaledTime = false;

    void SetTrigger(const std::string& trigger);
    const std::string& current() const { return current_; }
    // Raised after current() may have changed: a trigger was set or the animator was disabled.
    Event<> onCurrentChanged;
    bool IsPlaying() const;
    float elapsed() const { return time_; }

    // Advances the clip; the world calls it once per frame after the sequences.
    void Advance(float gameDelta, float unscaledDelta);

protected:
    void OnDisable() override;

private:
    void Apply();
    float CurrentValue(ClipProperty property) const;
    std::string current_;
    Vec2 fromScale_{1, 1};
    Vec2 fromOffset_;
    float fromRotation_ = 0;
    float fromAlpha_ = 1;
    std::shared_ptr<const AnimationClip> clip_;
    float duration_ = 0;  // clip_'s
    float time_ = 0;
    // What the last Apply wrote once the clip had ended.
    struct Pose {
        Vec2 offset, scale;
        float rotation, alpha;
    };
    std::optional<Pose> settled_;
};

}  // namespace septet
