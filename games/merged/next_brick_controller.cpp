#include "games/merged/next_brick_controller.h"

#include <cmath>

#include "framework/bricks/move_helper.h"
#include "presentation/themes/theme_preset.h"

namespace septet {

namespace {

// An angle in (−180, 180], so turns never wind up.
float Wrapped(float degrees) {
    float a = std::fmod(degrees, 360.0f);
    if (a <= -180) a += 360;
    if (a > 180) a -= 360;
    return a;
}

void Show(Behaviour& owner, Graphic& graphic, bool visible) {
    if (&graphic.view() == &owner.view()) graphic.SetEnabled(visible);
    else graphic.view().SetActive(visible);
}

}  // namespace

// ---- MergedBrick ----

void MergedBrick::UpdateColors(const ThemePreset& theme) {
    if (!IsMaxNumber()) {
        NumberedBrick::UpdateColors(theme);
        return;
    }
    if (label) Show(*this, *label, false);
    // The lookups clamp, so the largest index is each table's last entry.
    if (labelImage) {
        Show(*this, *labelImage, true);
        labelImage->sprite = xBrick;
        labelImage->color = theme.LabelColor((int)theme.labelColors.size() - 1);
    }
    if (sprite) sprite->color = theme.SpriteColor((int)theme.spriteColors.size() - 1);
}

void MergedBrick::DoRotate(float rotation, std::function<void()> onComplete) {
    StartSequence(MoveHelper::DoRotation(&view(), rotation, std::move(onComplete)));
}

void MergedBrick::ResetRotation() {
    StopAllSequences();
    view().localRotation = 0;
}

// ---- NextBrickController ----

void NextBrickController::ResetPosition() {
    // The turn is a sequence of the piece too; it ends here, with the piece unturned.
    StopAllSequences();
    isAnimating_ = false;
    cachedRotation_ = 0;
    bricksCachedRotation_ = 0;
    DraggablePiece::ResetPosition();
    view().localRotation = 0;
}

void NextBrickController::ResetBricksRotation() {
    for (Ref<Brick>& b : bricks)
        if (auto* brick = dynamic_cast<MergedBrick*>(b.get())) brick->ResetRotation();
        else if (b) b->view().localRotation = 0;
    bricksCachedRotation_ = 0;
}

void NextBrickController::OnTap() {
    // Taps during a turn do not queue further turns.
    if (!isAnimating_) DoRotate();
}

void NextBrickController::DoRotate() {
    isAnimating_ = true;
    cachedRotation_ = Wrapped(cachedRotation_ - 90);
    bricksCachedRotation_ = Wrapped(bricksCachedRotation_ + 90);
    for (Ref<Brick>& b : bricks)
        if (auto* brick = dynamic_cast<MergedBrick*>(b.get())) brick->DoRotate(bricksCachedRotation_);
    StartSequence(MoveHelper::DoRotation(&view(), cachedRotation_, [this] { isAnimating_ = false; }));
}

}  // namespace septet
