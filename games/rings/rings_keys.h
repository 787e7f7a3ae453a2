// Keyboard play on the rings board: 1 picks the set on offer, which lights the cells that can take it
// as a press does, and a drop goes through the board's own drop into the cell under the set.
#pragma once

#include "framework/kit/piece_keys.h"
#include "games/rings/game_controller_rings.h"

namespace septet {

class RingsKeys : public PieceKeys {
public:
    GameController_Rings* game = nullptr;  // editor setting

protected:
    int Slots() const override { return 1; }
    DraggablePiece* PieceAt(int slot) const override;
    bool FitsAt(DraggablePiece& piece, const std::vector<Coords>& cells) const override;
    bool DropAt(DraggablePiece& piece, int slot, const std::vector<Coords>& cells) override;
    void Lifted(DraggablePiece* piece, bool lifted) override;
};

}  // namespace septet
