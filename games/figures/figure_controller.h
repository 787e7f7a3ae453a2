// A figure of the tray: the kit's draggable piece holding the bricks of one shape. It is turned as a
// whole while its bricks stay upright, and it is the piece the remove-figure booster empties.
#pragma once

#include "framework/kit/draggable_piece.h"

namespace septet {

class NumberedBrick;

class FigureController : public DraggablePiece {
public:
    FigureController* AsFigureController() override { return this; }

    // Turns the figure by `rotation` degrees (counter-clockwise) and each brick by −`rotation`.
    void Rotate(float rotation);

    // The brick at a position of the list as the numbered brick it is; null for a gone brick.
    NumberedBrick* BrickAt(size_t index) const;
    // The live bricks, in creation order.
    std::vector<NumberedBrick*> LiveBricks() const;

    // Whether the gesture being released (or the last one) moved the figure as a drag. A press and
    // release in place lifts the figure too, but is no drop.
    bool WasDragged() const { return dragged_; }

    void OnPointerDown(const PointerEvent& e) override;
    void OnBeginDrag(const PointerEvent& e) override;

private:
    bool dragged_ = false;
};

}  // namespace septet
