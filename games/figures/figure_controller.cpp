/*
 * Keeps a figure's bricks upright as it turns and records whether a gesture became a drag.
 */
#include "games/figures/figure_controller.h"

namespace septet {

void FigureController::Rotate(float rotation) {
    view().localRotation = rotation;
    // At 90 degrees a brick gets −90, so its number still reads level.
    for (const Ref<Brick>& b : bricks)
        if (b) b->view().localRotation = -rotation;
}

void FigureController::OnPointerDown(const PointerEvent& e) {
    // A second press on a held figure keeps the flag, or the drag's release would pass for a tap.
    if (!IsHeld()) dragged_ = false;
    DraggablePiece::OnPointerDown(e);
}

void FigureController::OnBeginDrag(const PointerEvent& e) {
    dragged_ = true;
    DraggablePiece::OnBeginDrag(e);
}

NumberedBrick* FigureController::BrickAt(size_t index) const {
    if (index >= bricks.size()) return nullptr;
    return dynamic_cast<NumberedBrick*>(bricks[index].get());
}

std::vector<NumberedBrick*> FigureController::LiveBricks() const {
    std::vector<NumberedBrick*> out;
    for (size_t i = 0; i < bricks.size(); ++i)
        if (NumberedBrick* b = BrickAt(i)) out.push_back(b);
    return out;
}

}  // namespace septet
