/*
 * Defines the keyframed motions that views play through their Animator. A function builds its
 * ClipSet inside a local static, so the work happens on the first call and later callers share the
 * same const set. A key pairs a time in seconds with a value, and the name in the set is the
 * trigger that starts the clip, as when a landing coin fires "On" on the coin counter.
 */
#include "app/content/clips.h"

namespace septet::content {

namespace {
std::shared_ptr<const AnimationClip> Make(AnimationClip clip) { return std::make_shared<const AnimationClip>(std::move(clip)); }
}  // namespace

// Land, Merge and Destroy have their last key at 0.24 s. A key moved past 0.25 s would still be
// playing when the game carries on with its next step.
const ClipSet& BrickClips() {
    static const ClipSet clips = [] {
        ClipSet set;
        AnimationClip land{"Land"};
        // Squash on arrival: 1.12 → 0.95 → 1, easing out.
        land.Add(ClipProperty::Scale, {{0, 0.6f}, {0.10f, 1.12f, Ease::OutQuad}, {0.17f, 0.95f, Ease::InOutQuad},
                                       {0.24f, 1, Ease::OutQuad}});
        land.Add(ClipProperty::Alpha, {{0, 0.2f}, {0.08f, 1, Ease::OutQuad}});
        set["Land"] = Make(land);

        AnimationClip merge{"Merge"};
        merge.Add(ClipProperty::Scale, {{0, 1}, {0.09f, 1.22f, Ease::OutQuad}, {0.24f, 1, Ease::OutBack}});
        set["Merge"] = Make(merge);

        AnimationClip blink{"Blink"};
        // The first and last keys below hold the same values, scale 1 and alpha 1, so the 0.7 s
        // loop restarts without a jump.
        blink.loop = true;
        // A gentle pulse while the brick is selected.
        blink.Add(ClipProperty::Scale, {{0, 1}, {0.35f, 1.08f, Ease::InOutQuad}, {0.7f, 1, Ease::InOutQuad}});
        blink.Add(ClipProperty::Alpha, {{0, 1}, {0.35f, 0.82f, Ease::InOutQuad}, {0.7f, 1, Ease::InOutQuad}});
        set["Blink"] = Make(blink);

        // A clip without keys: it animates no property of its own.
        set["Default"] = Make(AnimationClip{"Default"});

        AnimationClip destroy{"Destroy"};
        destroy.Add(ClipProperty::Scale, {{0, 1}, {0.06f, 1.08f, Ease::OutQuad}, {0.24f, 0.2f, Ease::InQuad}});
        destroy.Add(ClipProperty::Alpha, {{0, 1}, {0.24f, 0, Ease::InQuad}});
        set["Destroy"] = Make(destroy);
        return set;
    }();
    return clips;
}

const ClipSet& WarningClips() {
    static const ClipSet clips = [] {
        ClipSet set;
        AnimationClip shake{"Play"};
        // The swings change side every 0.05 s and shrink from 14 to 3 units, ending at 0 so the
        // view is left where it started.
        shake.Add(ClipProperty::OffsetX, {{0, 0}, {0.05f, -14}, {0.10f, 12}, {0.15f, -9}, {0.20f, 6}, {0.25f, -3},
                                          {0.30f, 0}});
        set["Play"] = Make(shake);
        return set;
    }();
    return clips;
}

const ClipSet& BoardSizeClips() {
    static const ClipSet clips = [] {
        ClipSet set;
        auto size = [](const char* name, float scale) {
            // The first key carries no fixed scale, so a change from Middle to Small starts at
            // 0.72 instead of jumping to a preset start.
            AnimationClip c{name};
            // Held at the end; the board eases into its size in 0.25 s.
            c.Add(ClipProperty::Scale, {{0, kFromCurrent}, {0.25f, scale, Ease::OutCubic}});
            return Make(c);
        };
        set["Big"] = size("Big", 1.0f);
        set["Middle"] = size("Middle", 0.72f);
        set["Small"] = size("Small", 0.45f);
        return set;
    }();
    return clips;
}

const ClipSet& PopClips() {
    static const ClipSet clips = [] {
        ClipSet set;
        AnimationClip on{"On"};
        on.Add(ClipProperty::Scale, {{0, 0.7f}, {0.12f, 1.15f, Ease::OutQuad}, {0.22f, 1, Ease::OutQuad}});
        set["On"] = Make(on);
        return set;
    }();
    return clips;
}

const ClipSet& FadeClips() {
    static const ClipSet clips = [] {
        ClipSet set;
        AnimationClip fade{"Fade"};
        fade.Add(ClipProperty::Alpha, {{0, 1}, {0.3f, 0, Ease::InQuad}});
        set["Fade"] = Make(fade);
        return set;
    }();
    return clips;
}

}  // namespace septet::content
