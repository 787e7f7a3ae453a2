/*
 * Lets the keyboard pick, move, turn and drop a board's pieces. TakeKey routes each key; Pick
 * lifts a piece, and Place then puts it over its anchor cell, fades it if it does not fit and
 * redraws the cursor ring. Positions come from MeasureShape, which reads the bricks afresh each
 * time, so a turn needs no separate bookkeeping. The held piece, its slot and the anchor are
 * shared state, and Update clears them when a pointer, a booster or the game takes the piece away.
 */
#include "framework/kit/piece_keys.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/world.h"

namespace septet {

namespace {

Coords StepOf(Key key) {
    switch (key) {
        case Key::Left: return {-1, 0};
        case Key::Right: return {1, 0};
        case Key::Up: return {0, 1};
        case Key::Down: return {0, -1};
        default: return {0, 0};
    }
}

}  // namespace

bool PieceKeys::TakeKey(Key key) {
    if (!board) return false;
    // While a booster waits for its target the keys pick the target, not a piece.
    if (board->isBoosterSelected) {
        PutBack();
        return BoosterKey(key);
    }
    if (const int digit = KeyDigit(key); digit >= 1) {
        if (digit > Slots()) return false;
        Pick(digit - 1);
        ShowCursor();
        return true;  // a refused slot is still this board's key
    }
    const Coords step = StepOf(key);
    if (step != Coords{0, 0}) return Move(step);
    switch (key) {
        case Key::R: {
            DraggablePiece* piece = Held();
            if (!piece && Slots() == 1) piece = PieceAt(0);
            if (!piece || piece->IsEmpty() || !Turn(*piece)) return false;
            // A turn changes the piece's width and height, so a held piece is clamped, positioned
            // and tested for fit again.
            if (Held()) Place();
            return true;
        }
        case Key::Enter:
        case Key::Space:
            if (Held()) {
                if (!Drop())
                    if (DraggablePiece* piece = Held()) piece->Nudge();
                return true;
            }
            // Nothing held yet: the first piece that may be picked.
            for (int slot = 0; slot < Slots(); ++slot)
                if (Pick(slot)) return true;
            ShowCursor();
            return false;
        case Key::Escape:
            if (!Held()) return false;
            PutBack();
            return true;
        default: return false;
    }
}

bool PieceKeys::BoosterKey(Key key) {
    if (const int digit = KeyDigit(key); digit >= 1) {
        // The remove-piece booster's target is a piece: a tap on it, through the world's input.
        DraggablePiece* piece = digit <= Slots() ? PieceAt(digit - 1) : nullptr;
        if (!piece || piece->IsEmpty()) return false;
        Vec3 corners[4];
        piece->view().GetWorldCorners(corners);
        // Corners 0 and 2 lie diagonally opposite, so their average is the centre even when the
        // piece is turned.
        const Vec2 centre = (corners[0].xy() + corners[2].xy()) * 0.5f;
        world().PointerDown(centre, kKeyboardPointerId);
        world().PointerUp(centre, kKeyboardPointerId);
        return true;
    }
    return cursor && cursor->TakeTapKey(key);
}

void PieceKeys::FocusChanged(bool focused) {
    KeyboardBoard::FocusChanged(focused);
    // The base call has already cleared the focus, so the ShowCursor inside PutBack does nothing
    // and cannot bring the ring back.
    if (!focused) PutBack();
    if (!cursor) return;
    if (focused) ShowCursor();
    else cursor->Show(false);
}

DraggablePiece* PieceKeys::Held() const {
    DraggablePiece* piece = held_.get();
    // held_ can still point at a piece that a pointer has taken over or the game has emptied; such
    // a piece counts as not held, and Update later lets go of it.
    return piece && piece->IsHeldWithKeys() && !piece->IsEmpty() ? piece : nullptr;
}

Coords PieceKeys::Anchor() const { return Held() ? anchor_ : CursorCell(); }

Coords PieceKeys::HeldMiddle() const {
    DraggablePiece* piece = Held();
    Shape shape;
    if (!piece || !MeasureShape(*piece, shape)) return CursorCell();
    // Halves round down towards the lower left: a piece 4 cells wide at anchor 2 has its middle at
    // 2 + 3 / 2 = 3.
    return Clamped({anchor_.x + (shape.span.x - 1) / 2, anchor_.y + (shape.span.y - 1) / 2}, {1, 1});
}

Coords PieceKeys::CursorCell() const {
    const Coords cell = cursor ? cursor->cell() : cell_;
    if (board && (cell.x < 0 || cell.y < 0 || cell.x >= board->bricksCount.x || cell.y >= board->bricksCount.y))
        return {board->bricksCount.x / 2, board->bricksCount.y / 2};
    return cell;
}

void PieceKeys::SetCursorCell(Coords cell) {
    cell_ = cell;
    if (cursor) cursor->SetCell(cell);
}

void PieceKeys::ShowCursor() {
    if (!cursor || !HasKeyboardFocus()) return;
    if (Held()) {
        cursor->CoverCells(HeldCells());
    } else {
        cursor->CoverCells({});
        cursor->SetCell(CursorCell());
    }
    if (!cursor->shown()) cursor->Show(true);
}

void PieceKeys::Update() {
    // A pointer took the piece over, a booster blocked it, the game emptied it: no longer ours. A
    // booster chosen while a piece is held sends it home, so its target can be picked.
    if (held_ && (!Held() || (board && board->isBoosterSelected))) {
        PutBack();
    } else if (!held_ && heldSlot_ >= 0) {
        // The reference went null by itself because the piece was destroyed; the slot number left
        // behind is what reveals the loss, and clearing it makes this run once.
        heldSlot_ = -1;
        Lifted(nullptr, false);
        ShowCursor();
    }
}

bool PieceKeys::Pick(int slot) {
    if (!board || slot < 0 || slot >= Slots()) return false;
    DraggablePiece* piece = PieceAt(slot);
    if (!piece || piece->IsEmpty() || piece->IsBlocked() || !CanPick(*piece)) return false;
    Shape shape;
    if (!MeasureShape(*piece, shape)) return false;
    Coords anchor;
    if (DraggablePiece* current = Held()) {
        if (current == piece) return true;
        // The next piece takes the place of this one.
        anchor = anchor_;
        PutBack();
    } else {
        // Centred on the cursor's cell.
        const Coords cell = CursorCell();
        // A piece 3 wide on cell 5 gets anchor 4 and covers 4 to 6; one 2 wide gets anchor 5 and
        // covers 5 and 6.
        anchor = {cell.x - (shape.span.x - 1) / 2, cell.y - (shape.span.y - 1) / 2};
    }
    anchor_ = Clamped(anchor, shape.span);
    if (!piece->LiftWithKeys(AnchoredFor(*piece, shape, anchor_))) return false;
    // Set before Place, which does nothing unless Held finds the piece.
    held_ = piece;
    heldSlot_ = slot;
    Lifted(piece, true);
    Place();
    return true;
}

bool PieceKeys::Move(Coords step) {
    if (!board) return false;
    DraggablePiece* piece = Held();
    Shape shape;
    if (!piece || !MeasureShape(*piece, shape)) {
        // Nothing held: the cursor moves.
        const Coords from = CursorCell();
        const Coords to = Clamped(from + step, {1, 1});
        if (to == from) {
            ShowCursor();
            return false;
        }
        SetCursorCell(to);
        ShowCursor();
        return true;
    }
    const Coords from = Clamped(anchor_, shape.span);
    const Coords to = Clamped(from + step, shape.span);
    anchor_ = to;
    if (to == from) return false;
    Place();
    return true;
}

bool PieceKeys::Drop() {
    DraggablePiece* piece = Held();
    if (!piece) return false;
    const std::vector<Coords> cells = HeldCells();
    if (cells.empty() || !FitsAt(*piece, cells)) return false;
    // DropAt may destroy the piece, so this reference tells afterwards whether it can still be
    // touched. The slot and the middle are read beforehand for the same reason: they depend on a
    // piece that is still held and has bricks.
    Ref<DraggablePiece> ref(piece);
    const int slot = heldSlot_;
    const Coords middle = HeldMiddle();
    if (!DropAt(*piece, slot, cells)) return false;
    // The cursor stays on the middle of the cells the piece took.
    SetCursorCell(middle);
    if (ref) {
        ref->EndKeyHold();
        Release(*ref);
    } else {
        held_ = nullptr;
        heldSlot_ = -1;
        Lifted(nullptr, false);
        ShowCursor();
    }
    return true;
}

void PieceKeys::PutBack() {
    DraggablePiece* piece = held_.get();
    if (!piece) return;
    // Must precede EndKeyHold, because HeldMiddle needs a held piece. If a pointer has taken the
    // piece over, the cursor keeps its cell and EndKeyHold leaves the drag alone.
    if (Held()) SetCursorCell(HeldMiddle());
    piece->EndKeyHold();
    Release(*piece);
}

void PieceKeys::Release(DraggablePiece& piece) {
    // Undoes the fade that Place gives a piece over cells it cannot take.
    piece.view().alpha = 1;
    held_ = nullptr;
    heldSlot_ = -1;
    Lifted(&piece, false);
    ShowCursor();
}

std::vector<Coords> PieceKeys::HeldCells() const {
    DraggablePiece* piece = Held();
    Shape shape;
    if (!piece || !MeasureShape(*piece, shape)) return {};
    std::vector<Coords> cells;
    for (Coords offset : shape.offsets) cells.push_back(anchor_ + offset);
    return cells;
}

bool PieceKeys::HeldFits() const {
    DraggablePiece* piece = Held();
    const std::vector<Coords> cells = HeldCells();
    return piece && !cells.empty() && FitsAt(*piece, cells);
}

bool PieceKeys::FitsAt(DraggablePiece&, const std::vector<Coords>& cells) const {
    for (Coords c : cells) {
        if (c.x < 0 || c.y < 0 || c.x >= board->bricksCount.x || c.y >= board->bricksCount.y) return false;
        if (board->field.Contains(c) && board->field[c]) return false;
    }
    return true;
}

bool PieceKeys::MeasureShape(DraggablePiece& piece, Shape& shape) const {
    View& v = piece.view();
    const Vec3 scale = v.localScale;
    const float rotation = v.localRotation;
    // The piece may be in the middle of a glide or a turn, so it is briefly given its final scale
    // and rotation while the bricks are read. Both are restored before the first return, so no
    // path leaves the view changed.
    v.localScale = piece.HeldScale();
    v.localRotation = piece.RestingRotation();
    std::vector<Vec2> positions;
    for (const Ref<Brick>& b : piece.bricks)
        if (b) {
            positions.push_back(b->view().position().xy());
            if (positions.size() == 1) shape.pivot = b->view().pivot;
        }
    v.localScale = scale;
    v.localRotation = rotation;
    if (positions.empty()) return false;

    constexpr float kMax = std::numeric_limits<float>::max();
    Vec2 corner{kMax, kMax}, top{-kMax, -kMax};
    for (Vec2 p : positions) {
        corner = {std::min(corner.x, p.x), std::min(corner.y, p.y)};
        top = {std::max(top.x, p.x), std::max(top.y, p.y)};
    }
    const Vec2 w = board->GetWorldBrickSize();
    if (w.x <= 0 || w.y <= 0) return false;
    shape.offsets.clear();
    shape.span = {1, 1};
    for (Vec2 p : positions) {
        // Rounding to whole cells absorbs small gaps between bricks: a brick 1.1 widths from the
        // corner gets offset 1.
        const Coords offset{(int)std::lround((p.x - corner.x) / w.x), (int)std::lround((p.y - corner.y) / w.y)};
        shape.offsets.push_back(offset);
        shape.span.x = std::max(shape.span.x, offset.x + 1);
        shape.span.y = std::max(shape.span.y, offset.y + 1);
    }
    shape.middle = (corner + top) * 0.5f;
    shape.anchored = v.anchoredPosition;
    return true;
}

Coords PieceKeys::Clamped(Coords anchor, Coords span) const {
    // The floor of 0 keeps the range valid for std::clamp when the piece is larger than the board.
    // On a board 8 wide, a piece 3 wide may stand at 0 to 5.
    const int maxX = std::max(0, board->bricksCount.x - span.x);
    const int maxY = std::max(0, board->bricksCount.y - span.y);
    return {std::clamp(anchor.x, 0, maxX), std::clamp(anchor.y, 0, maxY)};
}

// Works by shifting the piece by the distance between its bricks' middle and the middle of the
// target cells. With anchor 2, span 3 and pivot 0.5, the target lies 2 + 0.5 + 1 = 3.5 brick
// widths from the field's left edge.
Vec2 PieceKeys::AnchoredFor(DraggablePiece& piece, const Shape& shape, Coords anchor) const {
    Vec3 corners[4];
    board->fieldTransform->GetWorldCorners(corners);
    const Vec2 w = board->GetWorldBrickSize();
    // The middle of the cells' pivots, as the bricks' middle is the middle of theirs.
    const Vec2 target = corners[0].xy() + Vec2{((float)anchor.x + shape.pivot.x + (float)(shape.span.x - 1) * 0.5f) * w.x,
                                               ((float)anchor.y + shape.pivot.y + (float)(shape.span.y - 1) * 0.5f) * w.y};
    Vec2 from = shape.middle, to = target;
    if (View* parent = piece.view().parent()) {
        // Both points are converted to the parent's space so that their difference is in the units
        // of anchoredPosition. If either conversion fails, the piece stays where it is.
        if (!parent->ScreenPointToLocal(shape.middle, from) || !parent->ScreenPointToLocal(target, to)) return shape.anchored;
    }
    return shape.anchored + (to - from);
}

void PieceKeys::Place() {
    DraggablePiece* piece = Held();
    if (!piece) return;
    Shape shape;
    if (!MeasureShape(*piece, shape)) return;
    // Needed after a turn: on a board 8 wide, an upright piece at column 7 that becomes 4 wide
    // moves to column 4. The fit test below reads this anchor, so it must be settled first.
    anchor_ = Clamped(anchor_, shape.span);
    piece->MoveWithKeys(AnchoredFor(*piece, shape, anchor_));
    piece->view().alpha = HeldFits() ? 1.0f : kUnfitAlpha;
    ShowCursor();
}

}  // namespace septet
