/*
 * Provides the common behaviour of a board of bricks: conversion between cells and positions,
 * creation of brick and cell views, booster highlighting and the effects of a destroyed cell. Last
 * chances, booster execution and starting boosters go to hooks kept in a service of the current
 * world, which have to be installed before they can act. A booster takes two steps:
 * HighlightBoosterTarget marks it as selected and raises its targets, then a tap arrives at
 * OnHighlightedTargetClick, which ignores it unless a booster is selected. Placement rests on the
 * size of fieldTransform divided by bricksCount, so both must be set before bricks are placed or
 * located.
 */
#include "framework/board/base_game_controller.h"

#include <algorithm>
#include <cstdio>
#include <stdexcept>
#include <utility>

#include "framework/board/boosters_helper.h"
#include "framework/board/grid_neighbours.h"
#include "framework/bricks/move_helper.h"
#include "framework/bricks/sorting_order_applier.h"
#include "framework/lastchance/last_chance_rules.h"
#include "platform/log.h"
#include "platform/world.h"
#include "presentation/sound/sound_collection.h"

namespace septet {

BoardFrameHooks& BoardFrameHooks::Current() { return World::Get().Service<BoardFrameHooks>(); }

// ---- overridable operations ----

std::vector<Coords> BaseGameController::GetAdjacentCoords(Coords coords) {
    return DefaultAdjacentCoords(coords, field.GetLength(0), field.GetLength(1));
}

// The result is measured from the lower left corner of the field and points at the brick's pivot.
// With cells of 100 × 100 and a pivot of 0.5, cell (2, 1) gives (250, 150). Fractional coordinates
// are accepted too.
Vec2 BaseGameController::GetBrickPosition(Vec2 coords) {
    const Vec2 size = GetBrickSize();
    return Vec2::Scale(coords, size) + Vec2::Scale(size, BrickTemplatePivot());
}

void BaseGameController::LastChance(const septet::LastChance& lastChance) {
    auto& hook = BoardFrameHooks::Current().lastChance;
    if (!hook) {
        Log::Error("LastChance: no last-chance rules are installed");
        return;
    }
    hook(*this, lastChance);
}

// The type also selects which views are restored, so switching a highlight off must name the type
// that switched it on.
void BaseGameController::HighlightBoosterTarget(BoosterType type, bool active) {
    isBoosterSelected = active;
    boosterType = type;
    switch (type) {
        case BoosterType::Undo:
        case BoosterType::Explosion:
        case BoosterType::ClearHorizontalLine:
        case BoosterType::ClearVerticalLine: HighlightField(active); break;
        case BoosterType::ClearBrick:
        case BoosterType::ClearNumber: HighlightBricks(active); break;
        case BoosterType::RemoveFigure: HighlightFigures(active); break;
    }
}

namespace {

// Takes the taps that land on the board rectangle between its cells while the whole board is a
// booster's target, and hands the nearest cell's view to the board: a tap in a gap is meant for the
// board, and must not reach the blocker behind it, which would cancel the booster.
class FieldTapCatcher : public Behaviour {
public:
    BaseGameController* board = nullptr;
    Image* area = nullptr;

    int PointerHandlers() const override { return kHandlesPointerClick; }
    void OnPointerClick(const PointerEvent& e) override {
        // HighlightField turns raycastTarget on and off, so the area reacts only while the field
        // itself is the target.
        if (!board || !board->isBoosterSelected || !area || !area->raycastTarget) return;
        View* field = view().parent();
        if (!field) return;
        View* nearest = nullptr;
        float best = 0;
        for (size_t i = 0; i < field->childCount(); ++i) {
            View* child = field->child(i);
            // Children without a Brick, such as this tap area or a running effect, are no targets.
            if (!child->activeSelf() || !child->Get<Brick>()) continue;
            Vec3 corners[4];
            child->GetWorldCorners(corners);
            // The midpoint of two opposite corners is the centre whatever the pivot of the view,
            // so distances compare fairly.
            Vec2 centre = (corners[0].xy() + corners[2].xy()) * 0.5f;
            float d = Vec2::Distance(centre, e.position);
            if (!nearest || d < best) {
                nearest = child;
                best = d;
            }
        }
        if (!nearest) return;
        // A numbered brick standing in the cell is the target, as a tap on it would be.
        Coords c = board->GetCoords(*nearest);
        if (board->field.Contains(c))
            if (NumberedBrick* brick = board->field[c].get()) nearest = &brick->view();
        board->OnHighlightedTargetClick(BoosterTarget(nearest->Get<Brick>()));
    }
};

}  // namespace

// The tap area is made on the first activation and found by name afterwards; later calls only
// switch whether it takes taps. Switching off before it exists creates nothing.
void BaseGameController::HighlightField(bool active) {
    SetSortingOrder(fieldTransform, active);
    if (!fieldTransform) return;
    View* areaView = fieldTransform->Find("BoosterTapArea");
    if (!areaView && active) {
        // Behind the cells (the first child), the size of the board, drawn at alpha 0 (so never drawn):
        // hit only where no cell lies above it.
        areaView = fieldTransform->AddChild("BoosterTapArea");
        areaView->Stretch();
        areaView->SetAsFirstSibling();
        auto* image = areaView->Add<Image>();
        image->color = Color(0, 0, 0, 0);
        auto* catcher = areaView->Add<FieldTapCatcher>();
        catcher->board = this;
        catcher->area = image;
    }
    if (areaView)
        if (auto* catcher = areaView->Get<FieldTapCatcher>(); catcher && catcher->area) catcher->area->raycastTarget = active;
}

// Only bricks in the field at the time of the call are touched; one added later keeps its own
// order until the next call.
void BaseGameController::HighlightBricks(bool active) {
    for (int x = 0; x < bricksCount.x; ++x)
        for (int y = 0; y < bricksCount.y; ++y) {
            if (!field.Contains({x, y})) continue;
            if (NumberedBrick* brick = field.At(x, y).get()) SetSortingOrder(&brick->view(), active);
        }
}

// Does nothing by default, so RemoveFigure raises no view unless a board overrides this.
void BaseGameController::HighlightFigures(bool) {}

// Without a hook the tap is only logged, and the booster stays selected.
void BaseGameController::BoosterExecute(const BoosterTarget& target) {
    auto& hook = BoardFrameHooks::Current().boosterExecute;
    if (!hook) {
        Log::Error("BoosterExecute: no booster operations are installed");
        return;
    }
    hook(*this, target);
}

std::string BaseGameController::LastChanceDescription(const septet::LastChance& lastChance) const {
    return DescribeLastChance(lastChance);
}

// The state is saved before Moved is raised, so listeners run after the save. Moved is raised even
// when there is no state.
void BaseGameController::SaveGameState() {
    if (GameState* state = State()) state->SaveGameState();
    Moved.Raise();
}

void BaseGameController::OnBoostersComplete() { SaveGame(); }

void BaseGameController::OnFigureRemoved(FigureController*) {}

void BaseGameController::OnClearGame() {}

// ---- other operations ----

NumberedBrick* BaseGameController::InstantiateBrick(Coords coords, int number, int colorIndex) {
    // The brick becomes a child of the field's view but is not entered in field; that is left to
    // the caller.
    View* v = world().Instantiate(brickTemplate, fieldTransform);
    auto* brick = v->Get<NumberedBrick>();
    if (!brick) throw std::invalid_argument("Brick template \"" + brickTemplate + "\" has no NumberedBrick");
    brick->SetNumber(number);
    brick->SetColorIndex(colorIndex);
    // GetBrickPosition counts from the lower left corner, so the anchors must sit there or the
    // brick would be shifted.
    v->anchorMin = v->anchorMax = {0, 0};
    v->sizeDelta = GetBrickSize();
    v->anchoredPosition = GetBrickPosition(Vec2(coords));
    v->name = "Brick";
    return brick;
}

void BaseGameController::OnGameOver() { GameOver.Raise(); }

void BaseGameController::ShowPoints(Vec2 cell, int points, int link) {
    // Zero or negative points raise no event.
    if (points > 0) ScoreMade.Raise(ScorePoints{cell, points, link});
}

void BaseGameController::ShowPoints(const std::vector<Coords>& cells, int points, int link) {
    if (cells.empty()) return;
    // Their mean: the middle of a line, the crossing of a row and a column, the heart of a figure.
    Vec2 sum;
    for (Coords c : cells) sum = sum + Vec2(c);
    // The mean may fall between cells: (0, 2), (1, 2), (2, 2) and (3, 2) give (1.5, 2), which is
    // why the single-cell overload takes a Vec2.
    ShowPoints(sum * (1.0f / (float)cells.size()), points, link);
}

void BaseGameController::SetStartBoosters() {
    // A missing hook is accepted silently here, unlike for last chances and boosters.
    auto& hook = BoardFrameHooks::Current().setStartBoosters;
    if (hook) hook();
}

// Adds the diagonals that lie on the board to the adjacent cells, so an override of
// GetAdjacentCoords changes this ring as well. Cell (0, 0) can gain only (1, 1).
std::vector<Coords> BaseGameController::GetAdjacentAreaCoords(Coords coords) {
    std::vector<Coords> result = GetAdjacentCoords(coords);
    const Coords diagonals[] = {{coords.x - 1, coords.y + 1},
                                {coords.x + 1, coords.y + 1},
                                {coords.x - 1, coords.y - 1},
                                {coords.x + 1, coords.y - 1}};
    for (Coords d : diagonals)
        if (field.Contains(d)) result.push_back(d);
    return result;
}

// In the field's own units: a field 600 wide with 6 columns gives 100. Both counts must be above
// 0, as they are divisors.
Vec2 BaseGameController::GetBrickSize() const {
    const Vec2 size = fieldTransform->size();
    return {size.x / (float)bricksCount.x, size.y / (float)bricksCount.y};
}

// Taken from world corners, so it includes the scale of the parents and can be compared with world
// positions, unlike GetBrickSize.
Vec2 BaseGameController::GetWorldBrickSize() const {
    Vec3 corners[4];
    fieldTransform->GetWorldCorners(corners);
    return {(corners[2].x - corners[0].x) / (float)bricksCount.x, (corners[2].y - corners[0].y) / (float)bricksCount.y};
}

// Reverses GetBrickPosition in world space: the pivot's share of a cell is removed, then the rest
// is rounded. With cells 100 wide and a pivot of 0.5, a position 260 from the left gives (260 -
// 50) / 100 = 2.1, column 2. The result is not clamped, so a position off the board gives
// coordinates off the board.
Coords BaseGameController::BrickPositionToCoords(Vec3 position, Vec2 pivot) const {
    Vec3 corners[4];
    fieldTransform->GetWorldCorners(corners);
    const Vec2 w = GetWorldBrickSize();
    const Vec2 d = (position.xy() - corners[0].xy()) - Vec2::Scale(w, pivot);
    return {RoundToEven(d.x / w.x), RoundToEven(d.y / w.y)};
}

Coords BaseGameController::GetCoords(const View& view) const { return BrickPositionToCoords(view.position(), view.pivot); }

bool BaseGameController::TryGetCoords(const std::vector<Brick*>& bricks, std::vector<Coords>& coords) const {
    return TryGetCoords(bricks, coords, [this](Coords c) { return field.Contains(c) && field[c]; });
}

// Finds the cells under a group of bricks and succeeds only if every one is on the board and free.
// An empty group or a null brick fails. On failure coords has the right length but may be only
// partly filled, so use it only after true.
bool BaseGameController::TryGetCoords(const std::vector<Brick*>& bricks, std::vector<Coords>& coords,
                                      const std::function<bool(Coords)>& occupied) const {
    coords.assign(bricks.size(), Coords{});
    if (bricks.empty()) return false;
    for (Brick* b : bricks)
        if (!b) return false;

    // The lowest x and the lowest y may come from different bricks; together they form the corner
    // of the group's bounding box.
    Vec2 corner = bricks[0]->view().position().xy();
    for (Brick* b : bricks) {
        const Vec2 p = b->view().position().xy();
        corner.x = std::min(corner.x, p.x);
        corner.y = std::min(corner.y, p.y);
    }
    // The group is snapped once and the bricks keep whole-cell offsets from it, which preserves
    // its shape. Bricks at 1.45 and 2.55 cells would round separately to 1 and 3; here the origin
    // is 1 and the offset 1.1 becomes 1, giving 1 and 2. The first brick's pivot stands for all of
    // them.
    const Coords origin = BrickPositionToCoords(Vec3(corner), bricks[0]->view().pivot);
    const Vec2 w = GetWorldBrickSize();
    for (size_t i = 0; i < bricks.size(); ++i) {
        const Vec2 offset = bricks[i]->view().position().xy() - corner;
        const Coords c = Coords{RoundToEven(offset.x / w.x), RoundToEven(offset.y / w.y)} + origin;
        coords[i] = c;
        // Bounds are tested first, so occupied is asked only about cells within bricksCount.
        if (c.x < 0 || c.y < 0 || c.x >= bricksCount.x || c.y >= bricksCount.y) return false;
        if (occupied(c)) return false;
    }
    return true;
}

// The caller chooses the size, but the position still follows the board's grid. A template without
// a Brick throws, as the result could not serve as a cell.
Brick* BaseGameController::SpawnCellView(const std::string& templateName, Coords coords, Vec2 size) {
    View* v = world().Instantiate(templateName, fieldTransform);
    auto* brick = v ? v->Get<Brick>() : nullptr;
    if (!brick) throw std::invalid_argument("Cell template \"" + templateName + "\" has no Brick");
    v->anchorMin = v->anchorMax = {0, 0};
    v->sizeDelta = size;
    v->anchoredPosition = GetBrickPosition(Vec2(coords));
    v->name = CellViewName(coords);
    return brick;
}

std::string BaseGameController::CellViewName(Coords coords) {
    // Room enough for two 32-bit numbers with signs: at most 28 characters and the terminator.
    char name[32];
    std::snprintf(name, sizeof name, "Cell_%d_%d", coords.x, coords.y);
    return name;
}

void BaseGameController::SetSortingOrder(View* target, bool active) {
    if (!target) return;
    auto* applier = target->Get<SortingOrderApplier>();
    // The applier is added on first use and then kept, so repeated highlights reuse one component.
    if (!applier) applier = target->Add<SortingOrderApplier>();
    if (active) applier->SetSortingOrder(highlightSortingOrder);
    else applier->Hide();
}

void BaseGameController::OnHighlightedTargetClick(const BoosterTarget& target) {
    if (!isBoosterSelected) return;
    if (soundCollection) soundCollection->Play(SoundId::Destroying);
    BoosterExecute(target);
}

// The brick in the cell goes at once and its surroundings after kExplosionDelay. onComplete is
// tied to the end of the effect, not to the explosion of the ring.
void BaseGameController::AnimateDestroy(Coords coords, std::function<void()> onComplete) {
    BoostersHelper::DestroyBrick(field, coords, nullptr);
    // Taken now: the ring is the one around the cell at the moment of the explosion.
    std::vector<Coords> around = GetAdjacentAreaCoords(coords);
    // The call owns its copy of the ring, but the field is read when the delay ends, so it acts on
    // whatever those cells hold by then.
    MoveHelper::DelayedCall(*this, kExplosionDelay,
                            [this, around = std::move(around)] { Explosion::Execute(field, around, nullptr); });
    SpawnDestroyAnimation(coords, std::move(onComplete));
}

void BaseGameController::SpawnDestroyAnimation(Coords coords, std::function<void()> onComplete) {
    View* effect = world().Instantiate(destroyVfx, fieldTransform);
    effect->anchorMin = effect->anchorMax = {0, 0};
    effect->anchoredPosition = GetBrickPosition(Vec2(coords));
    // Three cells each way covers the cell and the ring around it: cells of 100 give an effect of
    // 300.
    effect->sizeDelta = GetBrickSize() * 3;
    MoveHelper::DelayedCall(*this, kEffectTime, [this, effectRef = Ref<View>(effect), onComplete = std::move(onComplete)] {
        // The effect may already be gone when the time is up, so it is held by a Ref and tested;
        // onComplete is still called in that case.
        if (effectRef) world().DestroyImmediate(effectRef.get());
        if (onComplete) onComplete();
    });
}

Vec2 BaseGameController::BrickTemplatePivot() {
    if (brickPivot_) return *brickPivot_;
    // The centre is stored before the template is looked up, so a missing template yields 0.5 and
    // that answer is kept for later calls too.
    brickPivot_ = Vec2{0.5f, 0.5f};
    if (brickTemplate.empty() || !world().HasTemplate(brickTemplate)) return *brickPivot_;
    // Built under an inactive holder, so no component of the copy wakes, and removed at once.
    View* holder = view().AddChild("BrickTemplatePivot");
    holder->SetActive(false);
    if (View* copy = world().Instantiate(brickTemplate, holder)) brickPivot_ = copy->pivot;
    world().DestroyImmediate(holder);
    return *brickPivot_;
}

}  // namespace septet
