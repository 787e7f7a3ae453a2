/*
 * Maps keyboard actions onto the board's single piece and hands drops and turns to the same
 * controller methods that pointer input reaches.
 */
#include "games/merged/merged_keys.h"

namespace septet {

DraggablePiece* MergedKeys::PieceAt(int slot) const {
    return game && slot == 0 ? game->nextBrickController : nullptr;
}

bool MergedKeys::FitsAt(DraggablePiece&, const std::vector<Coords>& cells) const {
    if (!game) return false;
    const NumberField board = game->DecidedBoard();
    // Tests only that the cells are inside and empty; DropPieceAt also checks that they differ and
    // adjoin.
    for (Coords c : cells)
        if (!board.Contains(c) || board[c] != 0) return false;
    return true;
}

bool MergedKeys::DropAt(DraggablePiece&, int, const std::vector<Coords>& cells) {
    return game && game->DropPieceAt(cells);
}

bool MergedKeys::Turn(DraggablePiece& piece) {
    auto* next = dynamic_cast<NextBrickController*>(&piece);
    // Refuses any piece other than the one on offer.
    if (!game || !next || next != game->nextBrickController) return false;
    // As a tap: a turn already running is let go, and the tap's click sounds.
    if (!next->IsTurning()) next->DoRotate();
    game->OnNextBrickClick(next);
    return true;
}

}  // namespace septet
