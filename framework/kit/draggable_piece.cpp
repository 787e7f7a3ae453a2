/*
 * Keeps a piece of bricks at a target position plus an offset that glides, and turns presses,
 * drags and key commands into changes of those two values. Each frame the sum is written to the
 * view, unless the piece is empty or blocked. A press may lift the piece at once or when the drag
 * begins, drags move the target, and a release reports the drop and glides the piece home. The
 * recorded home position and scale must exist before a lift, so the lifting paths record them on
 * demand.
 */
#include "framework/kit/draggable_piece.h"

#include <cmath>
#include <limits>

#include "framework/bricks/move_helper.h"

namespace septet {

namespace {
constexpr double kDegreesToRadians = 3.14159265358979323846 / 180.0;
}  // namespace

// A list that still has entries counts as empty once none of them refers to a brick.
bool DraggablePiece::IsEmpty() const {
    for (const Ref<Brick>& b : bricks)
        if (b) return false;
    return true;
}

void DraggablePiece::RecordHome() {
    cachedPosition_ = view().anchoredPosition;
    cachedScale_ = view().localScale;
    targetPosition_ = cachedPosition_;
    currentOffset_ = {};
    homeRecorded_ = true;
}

void DraggablePiece::Start() {
    if (!homeRecorded_) RecordHome();
}

void DraggablePiece::Update() {
    if (IsEmpty() || isBlocked_) return;
    Follow();
}

void DraggablePiece::OnDisable() {
    // A hidden piece gets no release: it goes home and forgets the gesture.
    if (lifted_) ResetPosition();
    pressPointer_ = -1;
    dragged_ = false;
}

void DraggablePiece::Follow() { view().anchoredPosition = targetPosition_ + currentOffset_; }

void DraggablePiece::SetBlocked(bool blocked) {
    isBlocked_ = blocked;
    if (!blocked || !homeRecorded_) return;
    // Blocked pieces are not moved by the frame update, so one away from home would stay there.
    if (lifted_ || targetPosition_ != cachedPosition_ || currentOffset_ != Vec2{}) ResetPosition();
}

// Goes home at once, without a glide. The new generation number keeps a glide still running from
// writing its offset or scale over the home values.
void DraggablePiece::ResetPosition() {
    if (!homeRecorded_) RecordHome();
    ++glideGeneration_;
    if (lifted_) {
        lifted_ = false;
        dragged_ = true;  // the rest of this gesture is not a tap
    }
    targetPosition_ = cachedPosition_;
    currentOffset_ = {};
    view().localScale = cachedScale_;
    view().anchoredPosition = cachedPosition_;
}

void DraggablePiece::DestroyFigureBricks() {
    for (Ref<Brick>& b : bricks)
        if (b) b->Destroy();
    bricks.clear();
}

// Marking the gesture as dragged means its later release raises neither a drop nor a click.
void DraggablePiece::CancelDrag() {
    if (!lifted_) return;
    lifted_ = false;
    dragged_ = true;
    GlideHome();
}

// Places the piece so that its lowest brick centre, after rotation, is level with the pointer.
// With unrotated bricks at y -40 and 40 and a held scale of 1, the lowest is -40, so the piece is
// raised by 40. If the parent cannot convert the point, the current target is kept.
Vec2 DraggablePiece::ScreenPointToAnchoredPosition(Vec2 screenPoint) const {
    Vec2 local = screenPoint;
    if (View* parent = view().parent()) {
        if (!parent->ScreenPointToLocal(screenPoint, local)) return targetPosition_;
    }
    // From the parent's local space (origin at its pivot) to this view's anchored space.
    Vec2 anchored = local - (view().LocalPosition() - view().anchoredPosition);
    const double r = view().localRotation * kDegreesToRadians;
    const float sinR = (float)std::sin(r), cosR = (float)std::cos(r);
    float lowest = std::numeric_limits<float>::max();
    for (const Ref<Brick>& b : bricks) {
        if (!b) continue;
        Vec2 p = b->RectTransform().LocalPosition();
        float turned = p.x * sinR + p.y * cosR;
        if (turned < lowest) lowest = turned;
    }
    // The bricks' offsets count at the size the piece is held at.
    const float heldScale = boardScaleWhileHeld ? 1.0f : cachedScale_.y;
    if (lowest != std::numeric_limits<float>::max()) anchored.y -= lowest * heldScale;
    return anchored;
}

bool DraggablePiece::LiftWithKeys(Vec2 anchoredPosition) {
    if (isBlocked_ || IsEmpty() || pressPointer_ >= 0 || !IsActiveAndEnabled()) return false;
    if (!homeRecorded_) RecordHome();
    lifted_ = true;
    keyHeld_ = true;
    view().SetAsLastSibling();
    MoveWithKeys(anchoredPosition);
    return true;
}

// The target jumps to the new place while the offset starts at the difference, so nothing jumps on
// screen: shown at x 100 with a new target of 300, the offset runs from -200 to 0.
void DraggablePiece::MoveWithKeys(Vec2 anchoredPosition) {
    if (!IsHeldWithKeys()) return;
    const Vec2 shown = targetPosition_ + currentOffset_;
    targetPosition_ = anchoredPosition;
    Glide(shown - targetPosition_, {}, HeldScale());
}

void DraggablePiece::EndKeyHold() {
    if (!IsHeldWithKeys()) return;
    lifted_ = false;
    keyHeld_ = false;
    GlideHome();
}

// Jumps right by 8% of the width and slides back: a piece 200 wide starts 16 to the right.
void DraggablePiece::Nudge() {
    if (!IsHeldWithKeys() || IsEmpty()) return;
    Glide(currentOffset_ + Vec2{view().size().x * 0.08f, 0}, {}, HeldScale());
}

void DraggablePiece::OnPointerDown(const PointerEvent& e) {
    if (pressPointer_ >= 0) return;  // a second finger on a piece already pressed
    keyHeld_ = false;  // the pointer takes over a piece held with keys
    pressPointer_ = e.pointerId;
    dragged_ = false;
    lifted_ = false;
    if (isBlocked_ || IsEmpty()) return;
    if (!homeRecorded_) RecordHome();
    Ref<DraggablePiece> self(this);
    PointerDown.Raise(this);
    // A handler of the press may have destroyed, blocked or disabled the piece, so all of this is
    // checked again before lifting.
    if (!self || pressPointer_ != e.pointerId || isBlocked_ || !IsActiveAndEnabled()) return;
    if (pickUp == PickUp::OnPress) Lift(e.position);
}

void DraggablePiece::OnBeginDrag(const PointerEvent& e) {
    if (e.pointerId != pressPointer_ || dragged_) return;
    // Set before the blocked check, so dragging a blocked piece does not end as a click.
    dragged_ = true;
    if (isBlocked_ || IsEmpty() || lifted_) return;
    if (pickUp == PickUp::OnDragStart) Lift(e.position);
}

void DraggablePiece::OnDrag(const PointerEvent& e) {
    if (e.pointerId != pressPointer_ || !lifted_ || isBlocked_ || IsEmpty()) return;
    targetPosition_ = ScreenPointToAnchoredPosition(e.position);
}

void DraggablePiece::OnPointerUp(const PointerEvent& e) {
    if (e.pointerId != pressPointer_) return;
    const bool tap = !dragged_;
    const bool wasLifted = lifted_;
    // The gesture is cleared before any handler runs, so a handler that resets or blocks the piece
    // finds it already released.
    pressPointer_ = -1;
    dragged_ = false;
    lifted_ = false;
    Ref<DraggablePiece> self(this);
    if (!isBlocked_) {
        if (wasLifted) {
            if (!IsEmpty()) {
                // The game tests where the bricks are: put them where the pointer last was.
                targetPosition_ = ScreenPointToAnchoredPosition(e.position);
                Follow();
                PointerUp.Raise(this);
                if (!self) return;
            }
            GlideHome();
        } else if (tap && pickUp == PickUp::OnDragStart && !IsEmpty()) {
            OnTap();
            if (!self) return;
        }
    }
    // Outside the blocked check, so a tap on a blocked piece still raises the click.
    if (tap && !IsEmpty()) PointerClick.Raise(this);
}

void DraggablePiece::Lift(Vec2 screenPoint) {
    lifted_ = true;
    view().SetAsLastSibling();  // drawn above the other pieces of its tray
    const Vec2 shown = targetPosition_ + currentOffset_;
    targetPosition_ = ScreenPointToAnchoredPosition(screenPoint);
    Glide(shown - targetPosition_, {0, verticalOffset}, boardScaleWhileHeld ? Vec3::One() : cachedScale_);
}

void DraggablePiece::GlideHome() {
    // The piece stays where it is on screen and the offset carries it home.
    const Vec2 from = targetPosition_ - cachedPosition_ + currentOffset_;
    targetPosition_ = cachedPosition_;
    Glide(from, {}, cachedScale_);
}

// Each glide takes a new generation number, and a callback holding an older one changes nothing,
// so the latest glide alone drives offset and scale. The last step assigns the exact end values,
// leaving no rounding error.
void DraggablePiece::Glide(Vec2 fromOffset, Vec2 toOffset, Vec3 toScale) {
    const int generation = ++glideGeneration_;
    currentOffset_ = fromOffset;
    const Vec3 fromScale = view().localScale;
    StartSequence(MoveHelper::DoInterpolation(
        MoveHelper::kDuration,
        [this, generation, fromOffset, toOffset, fromScale, toScale](float f) {
            if (generation != glideGeneration_) return false;
            const bool end = f >= 1;
            currentOffset_ = end ? toOffset : fromOffset + (toOffset - fromOffset) * f;
            view().localScale = end ? toScale : fromScale + (toScale - fromScale) * f;
            return true;
        },
        nullptr));
}

}  // namespace septet
