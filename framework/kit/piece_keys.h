// Keyboard play on a board whose pieces are dragged onto it (the figure tray, the merged game's next
// piece, the ring set). A digit picks a piece (1 the first slot), which lifts as a drag lifts it and
// stands over the board where the last piece was picked; the arrows move it a cell at a time inside
// the board, so the game's own drag preview shows the cells it would take; R turns it where the game
// turns pieces; Enter or Space drops it through the game's own placement; Escape puts it back.
//
// Where the piece stands is its anchor: the board cell under the lower-left corner of its bricks, as
// the drop reads a released piece. The board's cursor ring shows the cell the keys are on while no
// piece is held, and a piece is picked centred on that cell; while one is held the ring frames the
// cells it would take. The game says what its slots hold, where a piece fits and how a drop is made;
// this class keeps the anchor and the held piece.
//
// While a booster waits for its target the keys are the cursor's: the arrows move the ring, Enter taps
// its cell, and a digit taps that slot's piece (the remove-piece booster's target).
#pragma once

#include <vector>

#include "framework/board/base_game_controller.h"
#include "framework/kit/board_cursor.h"
#include "framework/kit/draggable_piece.h"
#include "framework/kit/keyboard_board.h"

namespace septet {

class PieceKeys : public KeyboardBoard {
public:
    static constexpr float kUnfitAlpha = 0.5f;  // a held piece over cells it cannot take

    // Editor settings: the board the pieces go onto and its cursor.
    BaseGameController* board = nullptr;
    BoardCursor* cursor = nullptr;

    bool TakeKey(Key key) override;
    void FocusChanged(bool focused) override;

    // The piece lifted with keys, or null.
    DraggablePiece* Held() const;
    int HeldSlot() const { return Held() ? heldSlot_ : -1; }
    // The held piece's anchor cell; with none held, the cursor's cell.
    Coords Anchor() const;
    // The cells the held piece takes at the anchor, in brick order; empty when none is held.
    std::vector<Coords> HeldCells() const;
    bool HeldFits() const;

    // Picks the slot's piece (0 the first); false, with nothing picked, for an empty slot or a piece
    // the game refuses. A piece already held goes back first.
    bool Pick(int slot);
    // Moves the anchor by a cell; false at the edge, where the piece would leave the board.
    bool Move(Coords step);
    // Drops the held piece at the anchor; false when there is none or it does not fit there, and then
    // the piece stays lifted.
    bool Drop();
    // Puts the held piece back home.
    void PutBack();

protected:
    // How many slots the game offers and the piece in each (null or empty for a used-up slot).
    virtual int Slots() const = 0;
    virtual DraggablePiece* PieceAt(int slot) const = 0;
    // Whether a piece may be picked at all (a figure that fits nowhere may not).
    virtual bool CanPick(DraggablePiece&) const { return true; }
    // Whether the piece may go onto these cells (all inside the board).
    virtual bool FitsAt(DraggablePiece& piece, const std::vector<Coords>& cells) const;
    // Places the piece on the cells through the game's own drop; true when it was placed.
    virtual bool DropAt(DraggablePiece& piece, int slot, const std::vector<Coords>& cells) = 0;
    // Turns the piece as a tap turns it; false where the game does not turn pieces.
    virtual bool Turn(DraggablePiece&) { return false; }
    // The piece was lifted with keys (true) or put back, dropped or destroyed (false, and null when
    // the piece is gone).
    virtual void Lifted(DraggablePiece*, bool) {}
    void Update() override;

private:
    // The piece laid out as held (at its held scale and resting turn, where it stands now): each live
    // brick's cell offset from the lower-left corner, and the middle of the bricks in world space.
    struct Shape {
        std::vector<Coords> offsets;
        Coords span{0, 0};
        Vec2 middle;
        Vec2 anchored;
        Vec2 pivot;
    };
    bool MeasureShape(DraggablePiece& piece, Shape& shape) const;
    // The anchor moved inside the board so the whole piece fits on it.
    Coords Clamped(Coords anchor, Coords span) const;
    // The anchored position that centres the piece's bricks over its cells at the anchor (a piece
    // whose bricks stand a little apart, as the merged pair, shares the gap out evenly).
    Vec2 AnchoredFor(DraggablePiece& piece, const Shape& shape, Coords anchor) const;
    void Place();  // the held piece to the anchor, faded where it does not fit
    void Release(DraggablePiece& piece);
    // The cursor's cell with nothing held (the board's middle before the cursor has one).
    Coords CursorCell() const;
    // The middle cell of the held piece's cells.
    Coords HeldMiddle() const;
    void SetCursorCell(Coords cell);
    // The ring on the cursor's cell, or framing the held piece's cells.
    void ShowCursor();
    // A key while a booster waits for its target.
    bool BoosterKey(Key key);

    Ref<DraggablePiece> held_;
    int heldSlot_ = -1;
    Coords anchor_{0, 0};
    Coords cell_{-1, -1};  // the cursor's cell when the board has no cursor
};

}  // namespace septet
