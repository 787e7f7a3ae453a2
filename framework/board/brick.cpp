/*
 * Reports clicks on a cell view and paints, moves and animates the numbered kind. All painting
 * ends in UpdateColors, reached on the first enable, on a theme change and on a new colour index,
 * so theme and index are applied together. Animations set a trigger and time their completion with
 * a separate delayed call, so they complete even without an animator. A path is a chain of single
 * moves, each started by the completion of the one before.
 */
#include "framework/board/brick.h"

#include <string>
#include <utility>

#include "framework/bricks/move_helper.h"
#include "platform/world.h"
#include "presentation/themes/theme_controller.h"
#include "presentation/themes/theme_preset.h"

namespace septet {

namespace {

// A graphic on the brick's own view is switched as a component; one on a child view by its view, which
// hides whatever else that child holds.
void Show(Behaviour& brick, Graphic& graphic, bool visible) {
    if (&graphic.view() == &brick.view()) graphic.SetEnabled(visible);
    else graphic.view().SetActive(visible);
}

}  // namespace

// ---- Brick ----

void Brick::Awake() { rectTransform_ = &view(); }

void Brick::OnPointerClick(const PointerEvent&) { PointerClick.Raise(this); }

void Brick::Destroy() { world().Destroy(&view()); }

// ---- NumberedBrick ----

void NumberedBrick::Awake() {
    Brick::Awake();
    animator_ = view().Get<Animator>();
}

// Guarded by painted_ because a view can be enabled again after being hidden; a second pass would
// subscribe to ThemeChanged twice and repaint twice per change.
void NumberedBrick::OnEnable() {
    if (painted_) return;
    painted_ = true;
    Listen(ThemeController::Instance().ThemeChanged, [this] { PaintFromCurrentTheme(); });
    PaintFromCurrentTheme();
}

void NumberedBrick::OnDestroy() { isDestroyed = true; }

void NumberedBrick::SetNumber(int value) {
    number = value;
    if (label) label->text = std::to_string(value);
}

void NumberedBrick::SetColorIndex(int value) {
    colorIndex = value;
    PaintFromCurrentTheme();
}

void NumberedBrick::PaintFromCurrentTheme() { UpdateColors(ThemeController::Instance().CurrentTheme()); }

// The theme's lookups clamp the index into each table.
void NumberedBrick::UpdateColors(const ThemePreset& theme) {
    // One flag drives both graphics, so text and picture are never switched on together. A brick
    // whose number was disabled still shows its picture under a picture theme.
    const bool textNumbers = theme.label.labelType == LabelType::Text;
    if (label) {
        Show(*this, *label, textNumbers && !numberDisabled_);
        label->color = theme.LabelColor(colorIndex);
    }
    if (labelImage) {
        Show(*this, *labelImage, !textNumbers);
        // Without pictures the image keeps what it shows.
        if (!textNumbers && !theme.label.collection.sprites.empty()) {
            labelImage->sprite = theme.LabelSprite(colorIndex);
            labelImage->color = theme.LabelColor(colorIndex);
        }
    }
    if (sprite) sprite->color = theme.SpriteColor(colorIndex);
}

void NumberedBrick::DoLocalMove(Vec2 position, std::function<void()> onComplete) {
    StartSequence(MoveHelper::DoInterpolation(
        moveDuration,
        [this, start = view().anchoredPosition.get(), position](float f) {
            // The last step assigns the target itself, so no rounding error is left in the cell
            // position. From x = 10 to x = 30, f = 0.5 gives 20.
            view().anchoredPosition = f >= 1 ? position : start + (position - start) * f;
            return true;
        },
        std::move(onComplete)));
}

void NumberedBrick::DoLocalPath(std::vector<Vec2> path, std::function<void()> onComplete) {
    if (path.empty()) {
        if (onComplete) onComplete();
        return;
    }
    const Vec2 next = path.front();
    path.erase(path.begin());
    // Each step recurses with the shortened path: {A, B, C} moves to A, then calls itself with {B,
    // C}, until the empty path runs onComplete. The lambda is mutable so that both captures can be
    // moved on instead of copied.
    DoLocalMove(next, [this, rest = std::move(path), onComplete = std::move(onComplete)]() mutable {
        DoLocalPath(std::move(rest), std::move(onComplete));
    });
}

void NumberedBrick::SetTrigger(const std::string& trigger) {
    if (animator_) animator_->SetTrigger(trigger);
}

void NumberedBrick::DoLandingAnimation(std::function<void()> onComplete) {
    SetTrigger("Land");
    MoveHelper::DelayedCall(*this, kAnimationTime, std::move(onComplete));
}

void NumberedBrick::DoMergingAnimation(std::function<void()> onComplete) {
    SetTrigger("Merge");
    MoveHelper::DelayedCall(*this, kAnimationTime, std::move(onComplete));
}

void NumberedBrick::DoDestroyAnimation(std::function<void()> onComplete) {
    SetTrigger("Destroy");
    MoveHelper::DelayedCall(*this, kAnimationTime, [this, onComplete = std::move(onComplete)] {
        // The completion may take the brick down with something larger (a board being left).
        Ref<NumberedBrick> self(this);
        if (onComplete) onComplete();
        if (self) Destroy();
    });
}

void NumberedBrick::DoBlinkingAnimation() { SetTrigger("Blink"); }

void NumberedBrick::DoStopBlinking() { SetTrigger("Default"); }

void NumberedBrick::DisableNumber() {
    // Hiding alone would not last, since UpdateColors switches the label on again under a text
    // theme unless this flag is set.
    numberDisabled_ = true;
    if (label) Show(*this, *label, false);
}

}  // namespace septet
