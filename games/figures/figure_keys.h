// Keyboard play on a figure board: 1, 2 and 3 pick the tray's figures, and a drop goes through the
// tray's drop, as a drag's release does.
#pragma once

#include <vector>

#include "framework/kit/piece_keys.h"
#include "games/figures/figure_tray.h"

namespace septet {

class FigureKeys : public PieceKeys {
public:
    FigureTray* tray = nullptr;  // editor setting

protected:
    int Slots() const override { return tray ? (int)tray->Size() : 0; }
    DraggablePiece* PieceAt(int slot) const override;
    // A figure that fits nowhere is refused, as it is drawn.
    bool CanPick(DraggablePiece& piece) const override;
    bool DropAt(DraggablePiece& piece, int slot, const std::vector<Coords>& cells) override;
};

}  // namespace septet
