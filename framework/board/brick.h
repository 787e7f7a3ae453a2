// The views that live in a board's cells: Brick, a clickable cell view, and NumberedBrick, a brick that
// shows a number in the colours of the current theme and knows how to move and animate.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/animator.h"
#include "platform/event.h"
#include "platform/math.h"
#include "platform/view.h"
#include "platform/widgets.h"

namespace septet {

class ThemeController;
class ThemePreset;

// Empty cells use plain bricks, numbered cells NumberedBrick. The view needs a graphic that takes the
// pointer (normally `sprite`) for the brick to be clickable.
class Brick : public Behaviour {
public:
    Event<Brick*> PointerClick;
    // Background image; NumberedBrick colours it.
    Image* sprite = nullptr;

    // The rectangle the games place the brick by.
    View& RectTransform() const { return rectTransform_ ? *rectTransform_ : view(); }

    int PointerHandlers() const override { return kHandlesPointerClick; }
    void OnPointerClick(const PointerEvent& event) override;

    // Removes the view at the end of the frame, as every engine destruction does, so a brick may destroy
    // itself from inside its own click or timed call; until then a cell reference still sees it.
    void Destroy();

protected:
    void Awake() override;

private:
    View* rectTransform_ = nullptr;
};

class NumberedBrick : public Brick {
public:
    static constexpr float kAnimationTime = 0.25f;  // every brick clip fits in it

    Text* label = nullptr;        // the number as text; may be absent
    Image* labelImage = nullptr;  // the number as a picture, for themes that draw numbers; may be absent
    float moveDuration = 0.1f;    // seconds per DoLocalMove step

    int Number() const { return number; }
    // Shows the value in plain decimal digits.
    void SetNumber(int value);
    int ColorIndex() const { return colorIndex; }
    // Repaints from the current theme.
    void SetColorIndex(int value);
    // True once the view has been destroyed.
    bool IsDestroyed() const { return isDestroyed; }

    // Paints the label, the label picture and the background from the theme's tables at colorIndex,
    // each index clamped into its table.
    virtual void UpdateColors(const ThemePreset& theme);

    // Both run on the brick and stop with it; onComplete runs once at the end and may be empty.
    void DoLocalMove(Vec2 position, std::function<void()> onComplete = nullptr);
    // One DoLocalMove per position, in order, so the whole path takes path.size() × moveDuration.
    void DoLocalPath(std::vector<Vec2> path, std::function<void()> onComplete = nullptr);

    // Each sets its animation trigger and calls back kAnimationTime later, whatever the clip does.
    void DoLandingAnimation(std::function<void()> onComplete = nullptr);
    void DoMergingAnimation(std::function<void()> onComplete = nullptr);
    // onComplete runs while the brick still exists; the view is destroyed right after it.
    void DoDestroyAnimation(std::function<void()> onComplete = nullptr);
    void DoBlinkingAnimation();
    void DoStopBlinking();

    // Hides the text number for good: later repaints leave it hidden.
    void DisableNumber();

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDestroy() override;

    int number = 0;
    int colorIndex = 0;
    bool isDestroyed = false;

private:
    void SetTrigger(const std::string& trigger);
    void PaintFromCurrentTheme();

    // Taken from the view; the template adds it with the clips. Without one the triggers do nothing.
    Animator* animator_ = nullptr;
    bool painted_ = false;
    bool numberDisabled_ = false;
};

}  // namespace septet
