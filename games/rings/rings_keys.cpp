/*
 * Presents the set on offer to keyboard play as one piece in slot 0 that covers a single cell.
 * FitsAt only reads the board, while DropAt leaves the change to DropSetAt.
 */
#include "games/rings/rings_keys.h"

namespace septet {

DraggablePiece* RingsKeys::PieceAt(int slot) const {
    return game && slot == 0 ? game->nextRing.get() : nullptr;
}

bool RingsKeys::FitsAt(DraggablePiece& piece, const std::vector<Coords>& cells) const {
    auto* set = dynamic_cast<NextRingController*>(&piece);
    // Contains must come before the lookup, since the cell under the piece may lie off the board.
    if (!game || !set || cells.size() != 1 || !game->rings.Contains(cells[0])) return false;
    RingsController* cell = game->rings[cells[0]].get();
    return cell && cell->CanMerge(set->State());
}

bool RingsKeys::DropAt(DraggablePiece& piece, int, const std::vector<Coords>& cells) {
    auto* set = dynamic_cast<NextRingController*>(&piece);
    return game && set && cells.size() == 1 && game->DropSetAt(*set, cells[0]);
}

void RingsKeys::Lifted(DraggablePiece* piece, bool lifted) {
    if (game) game->HighlightField(lifted ? dynamic_cast<NextRingController*>(piece) : nullptr, lifted);
}

}  // namespace septet
