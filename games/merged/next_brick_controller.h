// The merged game's piece on offer and its bricks. The piece is the kit's draggable piece, picked up
// when a drag starts; a tap turns it a quarter turn clockwise while each brick turns back by as much, so
// the numbers stay upright. A tap during a running turn is let go. The piece knows nothing of the board.
#pragma once

#include <string>

#include "framework/board/brick.h"
#include "framework/kit/draggable_piece.h"

namespace septet {

// A numbered brick whose highest number is drawn as a picture, and which turns smoothly.
class MergedBrick : public NumberedBrick {
public:
    // Editor settings.
    std::string xBrick;  // the picture shown in place of the digits for the highest number
    int maxNumber = 7;

    bool IsMaxNumber() const { return number == maxNumber; }

    // The highest number shows xBrick in the theme's last label colour on its last brick colour; every
    // other number is painted as any numbered brick.
    void UpdateColors(const ThemePreset& theme) override;

    // Turns the brick's own view to the angle (degrees) in 0.15 s; onComplete may be empty.
    void DoRotate(float rotation, std::function<void()> onComplete = nullptr);
    // Ends a running turn and stands the brick upright.
    void ResetRotation();
};

class NextBrickController : public DraggablePiece {
public:
    NextBrickController() { pickUp = PickUp::OnDragStart; }

    // A quarter turn is running.
    bool IsTurning() const { return isAnimating_; }
    // The piece's turn in degrees, counter-clockwise: 0, −90, 180 or 90 once a turn has ended.
    float TargetRotation() const { return cachedRotation_; }
    float RestingRotation() const override { return cachedRotation_; }

    // Home at once, unturned, any running turn ended.
    void ResetPosition() override;
    // Every brick upright, its own turn ended.
    void ResetBricksRotation();
    // Starts a quarter turn clockwise (the bricks turn back by as much).
    void DoRotate();

protected:
    void OnTap() override;

private:
    bool isAnimating_ = false;
    float cachedRotation_ = 0;
    float bricksCachedRotation_ = 0;
};

}  // namespace septet
