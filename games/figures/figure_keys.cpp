/*
 * Turns keyboard slots into tray figures, picks and drops; a slot outside the tray, or no tray at
 * all, gives a null piece rather than an error.
 */
#include "games/figures/figure_keys.h"

namespace septet {

DraggablePiece* FigureKeys::PieceAt(int slot) const {
    if (!tray || slot < 0 || slot >= (int)tray->Size()) return nullptr;
    return tray->figureControllers[(size_t)slot];
}

bool FigureKeys::CanPick(DraggablePiece& piece) const {
    auto* figure = piece.AsFigureController();
    return figure && tray->FitsAnywhere(*figure);
}

bool FigureKeys::DropAt(DraggablePiece& piece, int slot, const std::vector<Coords>& cells) {
    FigureController* figure = piece.AsFigureController();
    return figure && tray && tray->Drop(*figure, slot, cells);
}

}  // namespace septet
