// Keyboard play on the merged board: 1 picks the piece on offer, R turns it a quarter turn as a tap
// does (held or at home), and a drop goes through the board's own drop.
#pragma once

#include "framework/kit/piece_keys.h"
#include "games/merged/game_controller_merged.h"

namespace septet {

class MergedKeys : public PieceKeys {
public:
    GameController_Merged* game = nullptr;  // editor setting

protected:
    int Slots() const override { return 1; }
    DraggablePiece* PieceAt(int slot) const override;
    // Against the board the drop in play leaves, as the drag's shadow reads it.
    bool FitsAt(DraggablePiece& piece, const std::vector<Coords>& cells) const override;
    bool DropAt(DraggablePiece& piece, int slot, const std::vector<Coords>& cells) override;
    bool Turn(DraggablePiece& piece) override;
};

}  // namespace septet
