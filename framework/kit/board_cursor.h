// The keyboard's cursor over a board: a grid position that the arrow keys move over the board's cells,
// shown as a ring drawn over the cell, and the tap that Enter or Space makes there.
//
// The cells are the board's own cell views ("Cell_<x>_<y>" under the board rectangle) where the board
// has them, so any grid shape works (the hexagonal board's offset columns too); a board without cell
// views (the falling game) uses the cell geometry of its bricks. An arrow moves to the nearest cell
// whose centre lies on screen in that direction, so the same rule walks square and hexagonal grids.
//
// A tap by key is a real tap: a press and a release at the cell's centre, raised through the world's
// input under the pointer id kKeyboardPointerId, so selection, moves, taps kept while the board is busy
// and a waiting booster's target all follow the rules of a finger's tap.
#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "framework/kit/keyboard_board.h"
#include "platform/math.h"
#include "platform/object.h"
#include "platform/view.h"

namespace septet {

class BaseGameController;

// The pointer the keyboard taps with; the hub's focus does not take a press of this pointer for the
// player reaching for the mouse.
inline constexpr int kKeyboardPointerId = 90;

class BoardCursor : public Behaviour {
public:
    static constexpr float kMoveSeconds = 0.12f;  // the ring's glide to the next cell, in real time

    // Editor settings.
    BaseGameController* board = nullptr;
    bool round = false;  // a disc-shaped ring (hexagonal cells) instead of a square frame
    // The cell the cursor goes to whenever it is shown, when there is one (the selected brick).
    std::function<std::optional<Coords>()> preferredCell;

    // The cursor's cell; the board's middle cell until moved.
    Coords cell() const { return cell_; }
    // Moves to a cell of the board; false (and nothing moves) for a cell outside it.
    bool SetCell(Coords cell);
    // One step in an arrow's direction; false for any other key, and at the board's edge in that
    // direction, so the key may mean something else to whoever holds the focus.
    bool Move(Key arrow);
    // The neighbour an arrow leads to from a cell, if any.
    std::optional<Coords> Neighbour(Coords from, Key arrow);

    // Shows or hides the ring. Showing goes to the preferred cell if there is one.
    void Show(bool shown);
    bool shown() const { return shown_; }
    // The ring covers these cells' bounding box instead of the cursor's cell (a piece's landing
    // place); an empty list brings it back to the cursor's cell.
    void CoverCells(const std::vector<Coords>& cells);

    // The canvas point of a cell's centre, where a tap on it lands.
    Vec2 CanvasPoint(Coords cell);
    // A press and a release at the cursor's cell, through the world's input (delivered next frame).
    void Tap();

    // The keys of a board played by taps: the arrows move, Enter and Space tap; a key in the frame the
    // ring appears only shows it. False for a key not used (an arrow at the edge, any other key). A
    // board played otherwise hands its keys here while a booster waits for a cell (BoosterWaiting); a
    // booster that takes a piece on offer is aimed by the board's own piece keys.
    bool TakeTapKey(Key key);
    // A booster waits for its target on this cursor's board.
    bool BoosterWaiting() const;

    // The ring's view, once it has been shown (null before).
    View* ring() const { return ring_.get(); }
    // The ring is still gliding.
    bool IsMoving() const { return HasRunningSequences(); }

protected:
    void Start() override;
    void Update() override;

private:
    struct CellPlace {
        Vec2 centre;  // in the board rectangle's space, from its lower left corner
        Vec2 size;
    };
    bool Contains(Coords c) const;
    Coords MiddleCell() const;
    std::optional<CellPlace> PlaceOf(Coords c);
    View* CellView(Coords c);
    void BuildRing();
    // Sizes the ring's edge to the board's cells.
    void LayoutRing();
    // Where the ring should stand now (the cell or the covered cells).
    std::optional<CellPlace> Target();
    void GlideTo(const CellPlace& place, bool at_once);
    void KeepOnTop();
    Sequence Glide(Vec2 fromCentre, Vec2 fromSize, CellPlace to);

    Coords cell_{-1, -1};
    bool shown_ = false;
    long long shownFrame_ = -1;  // the frame the ring last appeared in
    std::vector<Coords> covered_;
    Ref<View> ring_;
    float ringSide_ = 0;  // the cell side the ring's edge was laid out for
    std::vector<Ref<View>> cellViews_;  // by x * height + y; refreshed when a view is gone
};

// The keyboard play of a board played by taps (the classic, hexagonal and Get 11 boards): the arrows
// move the cursor, Enter and Space tap its cell.
class TapBoardKeys : public KeyboardBoard {
public:
    BoardCursor* cursor = nullptr;

    bool TakeKey(Key key) override;
    void FocusChanged(bool focused) override;
};

}  // namespace septet
