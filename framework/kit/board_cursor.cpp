#include "framework/kit/board_cursor.h"

#include <algorithm>
#include <cmath>

#include "framework/board/base_game_controller.h"
#include "platform/animator.h"
#include "platform/widgets.h"
#include "platform/world.h"
#include "presentation/themes/theme_controller.h"
#include "presentation/themes/theme_widgets.h"

namespace septet {

namespace {

std::optional<Vec2> ArrowDirection(Key key) {
    switch (key) {
        case Key::Left: return Vec2{-1, 0};
        case Key::Right: return Vec2{1, 0};
        case Key::Up: return Vec2{0, 1};
        case Key::Down: return Vec2{0, -1};
        default: return std::nullopt;
    }
}

// The ring's thickness as a fraction of the cell's shorter side, and the inner contrast line's.
constexpr float kRingThickness = 0.075f;
constexpr float kInnerLine = 0.03f;

Image* AddRingImage(View& v, SetThemeColor::ColorType colour) {
    auto* image = v.Add<Image>();
    image->raycastTarget = false;
    auto* themed = v.Add<SetThemeColor>();
    themed->colorType = colour;
    // Painted at once: the ring may first show in the frame it is built, before its colour's Start.
    themed->UpdateColor(ThemeController::Instance().CurrentTheme());
    return image;
}

}  // namespace

// ---- cells ----

bool BoardCursor::Contains(Coords c) const {
    return board && c.x >= 0 && c.y >= 0 && c.x < board->bricksCount.x && c.y < board->bricksCount.y;
}

Coords BoardCursor::MiddleCell() const {
    return board ? Coords{board->bricksCount.x / 2, board->bricksCount.y / 2} : Coords{};
}

View* BoardCursor::CellView(Coords c) {
    if (!board || !board->fieldTransform || !Contains(c)) return nullptr;
    const size_t count = (size_t)board->bricksCount.x * (size_t)board->bricksCount.y;
    const size_t index = (size_t)c.x * (size_t)board->bricksCount.y + (size_t)c.y;
    if (cellViews_.size() != count) cellViews_.assign(count, nullptr);
    if (!cellViews_[index]) cellViews_[index] = board->fieldTransform->Find(BaseGameController::CellViewName(c));
    return cellViews_[index].get();
}

std::optional<BoardCursor::CellPlace> BoardCursor::PlaceOf(Coords c) {
    if (!Contains(c) || !board->fieldTransform) return std::nullopt;
    // A cell view stands anchored at the board's lower left corner, as SpawnCellView places it.
    if (View* v = CellView(c)) return CellPlace{v->anchoredPosition + Vec2::Scale(Vec2{0.5f, 0.5f} - v->pivot, v->sizeDelta),
                                                v->sizeDelta};
    // No cell views: the cell's brick would stand there, centred.
    return CellPlace{board->GetBrickPosition(Vec2(c)), board->GetBrickSize()};
}

Vec2 BoardCursor::CanvasPoint(Coords c) {
    std::optional<CellPlace> place = PlaceOf(c);
    if (!place) return {};
    View* field = board->fieldTransform;
    const Rect r = field->rect();
    return field->LocalToWorld().Apply(r.min() + place->centre);
}

std::optional<Coords> BoardCursor::Neighbour(Coords from, Key arrow) {
    std::optional<Vec2> dir = ArrowDirection(arrow);
    std::optional<CellPlace> here = PlaceOf(from);
    if (!dir || !here) return std::nullopt;
    const bool horizontal = dir->x != 0;
    const float step = std::min(here->size.x, here->size.y);
    const float tie = step * 0.01f;
    std::optional<Coords> best;
    float bestScore = 0;
    for (int x = 0; x < board->bricksCount.x; ++x)
        for (int y = 0; y < board->bricksCount.y; ++y) {
            const Coords c{x, y};
            if (c == from) continue;
            std::optional<CellPlace> there = PlaceOf(c);
            if (!there) continue;
            const Vec2 d = there->centre - here->centre;
            const float along = d.x * dir->x + d.y * dir->y;
            const float across = std::fabs(d.x * dir->y - d.y * dir->x);
            // Within 45 degrees of the arrow: a hexagonal board's Up goes straight up, never to the
            // half-raised cell of the next column.
            if (along < tie || across > along) continue;
            const float score = along + across;
            bool better = !best || score < bestScore - tie;
            if (!better && std::fabs(score - bestScore) <= tie) {
                // Equally near (a hexagonal row's cells above and below): keep the row, or the column.
                const bool keeps = horizontal ? c.y == from.y : c.x == from.x;
                const bool bestKeeps = horizontal ? best->y == from.y : best->x == from.x;
                better = keeps && !bestKeeps;
            }
            if (better) {
                best = c;
                bestScore = score;
            }
        }
    return best;
}

// ---- moving ----

bool BoardCursor::SetCell(Coords c) {
    if (!Contains(c)) return false;
    cell_ = c;
    if (shown_ && covered_.empty())
        if (std::optional<CellPlace> place = Target()) GlideTo(*place, false);
    return true;
}

bool BoardCursor::Move(Key arrow) {
    if (!ArrowDirection(arrow) || !board) return false;
    if (!Contains(cell_)) cell_ = MiddleCell();
    std::optional<Coords> next = Neighbour(cell_, arrow);
    return next && SetCell(*next);
}

void BoardCursor::CoverCells(const std::vector<Coords>& cells) {
    covered_.clear();
    for (Coords c : cells)
        if (Contains(c)) covered_.push_back(c);
    if (shown_)
        if (std::optional<CellPlace> place = Target()) GlideTo(*place, false);
}

std::optional<BoardCursor::CellPlace> BoardCursor::Target() {
    if (covered_.empty()) return PlaceOf(cell_);
    Vec2 lo, hi;
    bool first = true;
    for (Coords c : covered_) {
        std::optional<CellPlace> p = PlaceOf(c);
        if (!p) continue;
        const Vec2 a = p->centre - p->size * 0.5f, b = p->centre + p->size * 0.5f;
        if (first) {
            lo = a;
            hi = b;
            first = false;
        }
        lo = {std::min(lo.x, a.x), std::min(lo.y, a.y)};
        hi = {std::max(hi.x, b.x), std::max(hi.y, b.y)};
    }
    if (first) return PlaceOf(cell_);
    return CellPlace{(lo + hi) * 0.5f, hi - lo};
}

void BoardCursor::Show(bool shown) {
    if (shown && board) {
        if (preferredCell)
            if (std::optional<Coords> c = preferredCell(); c && Contains(*c)) cell_ = *c;
        if (!Contains(cell_)) cell_ = MiddleCell();
        BuildRing();
    }
    const bool appears = shown && !shown_;
    shown_ = shown && ring_;
    if (!ring_) return;
    if (appears) shownFrame_ = world().clock().frameCount;
    if (!shown_) {
        StopAllSequences();
        ring_->SetActive(false);
        return;
    }
    KeepOnTop();
    LayoutRing();
    if (std::optional<CellPlace> place = Target()) GlideTo(*place, appears);
    ring_->SetActive(true);
}

void BoardCursor::GlideTo(const CellPlace& place, bool atOnce) {
    View* ring = ring_.get();
    if (!ring) return;
    Vec2 size = place.size;
    if (round && covered_.empty()) size = Vec2{1, 1} * std::min(size.x, size.y);
    StopAllSequences();
    if (atOnce || !ring->activeSelf()) {
        ring->anchoredPosition = place.centre;
        ring->sizeDelta = size;
        return;
    }
    if (ring->anchoredPosition == place.centre && ring->sizeDelta == size) return;
    StartSequence(Glide(ring->anchoredPosition, ring->sizeDelta, CellPlace{place.centre, size}));
}

Sequence BoardCursor::Glide(Vec2 fromCentre, Vec2 fromSize, CellPlace to) {
    float elapsed = 0;
    while (elapsed < kMoveSeconds) {
        co_await NextFrame{};
        View* ring = ring_.get();
        if (!ring) co_return;
        elapsed += world().clock().unscaledDeltaTime;
        const float u = ApplyEase(Ease::OutCubic, std::min(1.0f, elapsed / kMoveSeconds));
        ring->anchoredPosition = Vec2::Lerp(fromCentre, to.centre, u);
        ring->sizeDelta = Vec2::Lerp(fromSize, to.size, u);
    }
}

// ---- the ring ----

void BoardCursor::BuildRing() {
    if (ring_ || !board || !board->fieldTransform) return;
    View* ring = board->fieldTransform->AddChild("KeyboardCursor");
    ring->anchorMin = ring->anchorMax = {0, 0};
    ring->pivot = {0.5f, 0.5f};
    ring->sizeDelta = {0, 0};
    ring->SetActive(false);
    using ColorType = SetThemeColor::ColorType;
    // The edge in the text colour with a thin line of the background inside it, so the ring reads on
    // the board and on every brick colour.
    if (round) {
        AddRingImage(*ring->AddChild("Outer"), ColorType::Text)->sprite = "ring";
        AddRingImage(*ring->AddChild("Inner"), ColorType::Background)->sprite = "ring";
    } else {
        AddRingImage(*ring->AddChild("Outer"), ColorType::Text)->sprite = "frame";
        AddRingImage(*ring->AddChild("Inner"), ColorType::Background)->sprite = "frame";
    }
    ring_ = ring;
}

void BoardCursor::LayoutRing() {
    View* ring = ring_.get();
    std::optional<CellPlace> cell = PlaceOf(cell_);
    if (!ring || !cell) return;
    // In proportion to one cell, also while the ring covers several.
    const float side = std::min(cell->size.x, cell->size.y);
    if (side <= 0 || side == ringSide_) return;
    ringSide_ = side;
    const float thickness = std::max(3.0f, side * kRingThickness);
    const float line = std::max(2.0f, side * kInnerLine);
    View* outer = ring->Find("Outer");
    View* inner = ring->Find("Inner");
    if (!outer || !inner) return;
    if (round) {
        outer->Stretch();
        outer->Get<Image>()->ringThickness = 2 * thickness / side;
        inner->Stretch(thickness);
        inner->Get<Image>()->ringThickness = 2 * line / std::max(1.0f, side - 2 * thickness);
    } else {
        // Its corners round about the same centres as the cell's tile, or, on a board without tiles,
        // as a brick's (they all have the same corners).
        float corner = 0;
        std::vector<Image*> images;
        if (View* v = CellView(cell_)) v->GetInChildren(images);
        for (int x = 0; images.empty() && x < board->field.width(); ++x)
            for (int y = 0; images.empty() && y < board->field.height(); ++y)
                if (NumberedBrick* brick = board->field.At(x, y).get()) brick->view().GetInChildren(images);
        if (!images.empty()) {
            const Image& tile = *images.front();
            const Rect r = tile.view().rect();
            const float tileSide = std::min(r.width, r.height) > 0 ? std::min(r.width, r.height) : side;
            corner = (tile.cornerFraction > 0 ? tile.cornerFraction * tileSide : tile.cornerRadius) +
                     std::max(0.0f, side - tileSide) / 2;
        }
        outer->Stretch();
        outer->Get<Image>()->ringThickness = thickness;
        outer->Get<Image>()->cornerRadius = corner;
        inner->Stretch(thickness);
        inner->Get<Image>()->ringThickness = line;
        inner->Get<Image>()->cornerRadius = std::max(0.0f, corner - thickness);
    }
}

void BoardCursor::KeepOnTop() {
    View* ring = ring_.get();
    if (!ring || !ring->parent()) return;
    View* parent = ring->parent();
    if (parent->child(parent->childCount() - 1) != ring) ring->SetAsLastSibling();
    // While a booster waits, the bricks it may take are raised over the blocker; the ring goes with
    // them, above them.
    const bool raised = BoosterWaiting();
    if (ring->overrideSorting != raised) ring->overrideSorting = raised;
    if (raised) ring->sortingOrder = board->HighlightSortingOrder();
}

void BoardCursor::Start() {
    if (board && !Contains(cell_)) cell_ = MiddleCell();
}

void BoardCursor::Update() {
    if (!shown_) return;
    // Bricks spawned after the ring would cover it.
    KeepOnTop();
    // Shown before the board had its size: placed once it has.
    if (ring_ && ringSide_ <= 0) {
        LayoutRing();
        if (ringSide_ > 0)
            if (std::optional<CellPlace> place = Target()) GlideTo(*place, true);
    }
}

// ---- keys ----

void BoardCursor::Tap() {
    if (!board) return;
    if (!Contains(cell_)) cell_ = MiddleCell();
    const Vec2 p = CanvasPoint(cell_);
    world().PointerDown(p, kKeyboardPointerId);
    world().PointerUp(p, kKeyboardPointerId);
}

bool BoardCursor::BoosterWaiting() const { return board && board->isBoosterSelected; }

bool BoardCursor::TakeTapKey(Key key) {
    const bool arrow = ArrowDirection(key).has_value();
    const bool tap = key == Key::Enter || key == Key::Space;
    if (!arrow && !tap) return false;
    if (!shown_) Show(true);
    // The first key shows where the cursor stands: a tap is aimed, and a step is taken from a cell
    // the player has seen.
    if (shown_ && world().clock().frameCount == shownFrame_) return true;
    if (arrow) return Move(key);
    Tap();
    return true;
}

// ---- the tap boards ----

bool TapBoardKeys::TakeKey(Key key) { return cursor && cursor->TakeTapKey(key); }

void TapBoardKeys::FocusChanged(bool focused) {
    KeyboardBoard::FocusChanged(focused);
    if (cursor) cursor->Show(focused);
}

}  // namespace septet
