// A piece on offer beside a board that the player drags onto it: a figure of the tray, the next piece,
// a ring set. The piece knows nothing of the board. It is picked up (from its home scale to board scale),
// follows the pointer floating `verticalOffset` above it, and on release raises PointerUp with itself;
// the game looks where the bricks are and either takes them (empties `bricks`, destroys the piece or
// calls ResetPosition) or does nothing, and the piece glides home. The remove-figure booster empties it
// through RemovableFigure.
#pragma once

#include <vector>

#include "framework/board/brick.h"
#include "framework/boosters/booster_operations.h"
#include "platform/event.h"
#include "platform/math.h"
#include "platform/object.h"
#include "platform/view.h"

namespace septet {

class DraggablePiece : public Behaviour, public RemovableFigure {
public:
    enum class PickUp {
        OnPress,      // a press lifts the piece; a tap is a lift and a release
        OnDragStart,  // a press only arms it; a tap without a drag goes to OnTap instead of lifting
    };

    // Editor settings.
    // How far above the pointer the held piece floats, in the units of the piece's parent.
    float verticalOffset = 0;
    PickUp pickUp = PickUp::OnPress;
    // While held the piece is drawn at scale (1, 1, 1), the size its bricks have on the board; false
    // keeps its home scale.
    bool boardScaleWhileHeld = true;

    // The piece's bricks in creation order, children of the piece. A piece without a live brick is used
    // up: it ignores the pointer and the frame update leaves it where it is.
    std::vector<Ref<Brick>> bricks;

    // An accepted press (not blocked, not used up).
    Event<DraggablePiece*> PointerDown;
    // The pointer that lifted the piece was released, wherever; the piece is where it was last shown
    // under the pointer. Not raised for a blocked or used-up piece or after CancelDrag.
    Event<DraggablePiece*> PointerUp;
    // A press and release without a drag on a piece with bricks, blocked or not.
    Event<DraggablePiece*> PointerClick;

    bool IsBlocked() const { return isBlocked_; }
    // A blocked piece stays at home: it is not lifted, does not follow the pointer and raises no
    // PointerUp, but taps still raise PointerClick. Blocking a held piece puts it home at once.
    void SetBlocked(bool blocked);
    bool IsHeld() const { return lifted_; }
    bool IsEmpty() const;

    // Home is the anchored position and scale the piece has when it starts; a game that moves the
    // piece's home (a new layout) records it again.
    void RecordHome();
    Vec2 HomePosition() const { return cachedPosition_; }
    Vec3 HomeScale() const { return cachedScale_; }

    // Back home at once, at home scale; ends a hold without PointerUp.
    void ResetPosition() override;
    // Brick::Destroy on every brick, then an empty list.
    void DestroyFigureBricks() override;
    // The figure tray's pieces return themselves.
    FigureController* AsFigureController() override { return nullptr; }
    // Ends a hold without PointerUp (the game is over, the board pauses) and glides home.
    void CancelDrag();

    // Keyboard play: the piece lifted without a pointer, to the anchored position given (where the game
    // wants its bricks to stand), gliding there from where it is shown and growing to its held scale.
    // False, with nothing lifted, for a blocked or used-up piece or one a pointer holds. A pointer press
    // on the piece takes it over as a drag.
    bool LiftWithKeys(Vec2 anchoredPosition);
    // A piece held with keys glides to a new anchored position.
    void MoveWithKeys(Vec2 anchoredPosition);
    // Ends a hold with keys (no PointerUp) and glides home; nothing for a piece not held with keys.
    void EndKeyHold();
    bool IsHeldWithKeys() const { return lifted_ && keyHeld_; }
    // A piece held with keys jolts sideways and settles where it is: a drop that was refused.
    void Nudge();
    // The scale the piece is drawn at while held.
    Vec3 HeldScale() const { return boardScaleWhileHeld ? Vec3::One() : cachedScale_; }
    // The rotation the piece comes to rest at, which a running turn is heading for.
    virtual float RestingRotation() const { return view().localRotation; }

    // The pointer as the piece's anchored position: horizontally under the pointer, vertically raised
    // so that its lowest brick, as the piece is turned and at the scale it is held at, is at the
    // pointer's height (before verticalOffset). The piece's parent must not be scaled to nothing.
    Vec2 ScreenPointToAnchoredPosition(Vec2 screenPoint) const;

    int PointerHandlers() const override {
        return kHandlesPointerDown | kHandlesPointerUp | kHandlesBeginDrag | kHandlesDrag;
    }
    void OnPointerDown(const PointerEvent& e) override;
    void OnBeginDrag(const PointerEvent& e) override;
    void OnDrag(const PointerEvent& e) override;
    void OnPointerUp(const PointerEvent& e) override;

protected:
    void Start() override;
    void Update() override;
    void OnDisable() override;

    // A tap on a piece picked up at drag start, before PointerClick (the next piece turns itself here).
    virtual void OnTap() {}

private:
    void Lift(Vec2 screenPoint);
    void GlideHome();
    // Interpolates the offset and the scale together; a later glide or a reset ends it.
    void Glide(Vec2 fromOffset, Vec2 toOffset, Vec3 toScale);
    void Follow();

    Vec2 cachedPosition_;
    Vec3 cachedScale_{1, 1, 1};
    bool homeRecorded_ = false;
    Vec2 targetPosition_;
    Vec2 currentOffset_;
    bool isBlocked_ = false;
    int pressPointer_ = -1;  // the pointer that pressed the piece, until it is released
    bool dragged_ = false;   // the gesture became a drag (or was cancelled): no tap
    bool lifted_ = false;    // the gesture lifted the piece (at once, or when the drag began)
    bool keyHeld_ = false;   // lifted by keys rather than by a pointer
    int glideGeneration_ = 0;
};

}  // namespace septet
