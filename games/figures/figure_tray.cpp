/*
 * Carries a figure from the deal to the board. DealFigures and SpawnFigure fill the slots,
 * UpdatePreview shows where a held figure would land, and a release goes through DropCells to
 * Drop; TakeBricks hands the bricks to the field, and OnFigureRemoved deals again once the tray is
 * empty. The board's `field` is the shared record of taken cells, read by the fit tests and
 * written as bricks are placed. LayOut must size the figures before SpawnFigure, which derives
 * brick sizes from them.
 */
#include "games/figures/figure_tray.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "framework/boosters/booster_operations.h"
#include "framework/bricks/move_helper.h"
#include "framework/state/user_progress.h"
#include "platform/log.h"
#include "platform/widgets.h"
#include "platform/world.h"
#include "presentation/themes/theme_controller.h"

namespace septet {

namespace {

constexpr float kPreviewFigureAlpha = 0.55f;
constexpr float kPreviewLineAlpha = 0.3f;
// Part of a tray slot a figure's rectangle takes at home, so neighbouring figures keep a gap.
constexpr float kSlotFill = 0.92f;
// Figures at home are smaller than on the board, so a lifted figure visibly grows to its board size.
constexpr float kMaxHomeScale = 0.75f;

Image* FirstImage(View& view) {
    if (auto* image = view.Get<Image>()) return image;
    for (size_t i = 0; i < view.childCount(); ++i)
        if (Image* image = FirstImage(*view.child(i))) return image;
    return nullptr;
}

}  // namespace

int FigureTray::SlotOf(const FigureController* figure) const {
    for (size_t i = 0; i < figureControllers.size(); ++i)
        if (figureControllers[i] == figure) return (int)i;
    return -1;
}

bool FigureTray::AllEmpty() const {
    for (FigureController* f : figureControllers)
        if (f && !f->IsEmpty()) return false;
    return true;
}

void FigureTray::Connect(DropFigure drop) {
    // Old subscriptions go first, or connecting twice would run the drop twice for one release.
    subscriptions_.clear();
    drop_ = std::move(drop);
    for (FigureController* figure : figureControllers) {
        if (!figure) continue;
        // A press and release in place is no drop, even where the lifted figure floats over the board.
        subscriptions_.push_back(figure->PointerUp.Listen([this](DraggablePiece* piece) {
            auto* f = dynamic_cast<FigureController*>(piece);
            if (!f || !f->WasDragged()) return;
            int slot = -1;
            std::vector<Coords> cells;
            if (DropCells(*f, slot, cells)) Drop(*f, slot, cells);
        }));
        // The lambda holds a board handle and tests it when called, since a click can arrive after
        // the board is gone.
        Ref<BaseGameController> board(&board_);
        subscriptions_.push_back(figure->PointerClick.Listen([board](DraggablePiece* piece) {
            if (board) board->OnHighlightedTargetClick(BoosterTarget(piece));
        }));
    }
}

// The result has one offer per tray slot; a skipped slot keeps shape −1 and so reads as used up.
// Values follow LiveBricks order, the order in which PlaceOffer matches them to cells.
FigureTrayValues FigureTray::Values(const std::vector<int>& figures, const std::vector<float>& rotations,
                                    const std::function<int(const NumberedBrick& brick)>& value) const {
    FigureTrayValues out(Size());
    for (size_t i = 0; i < Size(); ++i) {
        FigureController* figure = figureControllers[i];
        if (!figure || figure->IsEmpty() || i >= figures.size() || figures[i] < 0) continue;
        out[i].shape = figures[i];
        out[i].rotation = i < rotations.size() ? rotations[i] : 0;
        for (NumberedBrick* b : figure->LiveBricks()) out[i].values.push_back(value(*b));
    }
    return out;
}

bool FigureTray::DropCells(const FigureController& figure, int& slot, std::vector<Coords>& cells) const {
    slot = SlotOf(&figure);
    return slot >= 0 && board_.TryGetCoords(figure.bricks, cells);
}

// Anchors at (0, 0) make the position count from the field's lower-left corner. Writing to `field`
// replaces whatever brick was recorded at the cell, so the caller must pass an empty cell inside
// the board.
NumberedBrick* FigureTray::SpawnBrick(Coords coords, int number, int colorIndex) {
    View* v = board_.world().Instantiate(board_.brickTemplate, board_.fieldTransform);
    auto* brick = v ? v->Get<NumberedBrick>() : nullptr;
    if (!brick) throw std::invalid_argument("Brick template \"" + board_.brickTemplate + "\" has no NumberedBrick");
    v->anchorMin = v->anchorMax = {0, 0};
    v->sizeDelta = board_.GetBrickSize();
    v->anchoredPosition = board_.GetBrickPosition(Vec2(coords));
    v->name = "Brick";
    brick->SetNumber(number);
    brick->SetColorIndex(colorIndex);
    Ref<BaseGameController> board(&board_);
    brick->PointerClick.Subscribe([board](Brick* b) {
        if (board) board->OnHighlightedTargetClick(BoosterTarget(b));
    });
    board_.field[coords] = brick;
    return brick;
}

Brick* FigureTray::SpawnEmptyCell(const std::string& cellTemplate, Coords coords) {
    Brick* brick = board_.SpawnCellView(cellTemplate, coords, board_.GetBrickSize());
    Ref<BaseGameController> board(&board_);
    brick->PointerClick.Subscribe([board](Brick* b) {
        if (board) board->OnHighlightedTargetClick(BoosterTarget(b));
    });
    return brick;
}

void FigureTray::DealFigures(const FigureTrayValues& offers, std::vector<int>& figures, std::vector<float>& rotations,
                             const std::function<void(FigureController& figure, const FigureOffer& offer)>& spawn) {
    figures.assign(Size(), -1);
    rotations.assign(Size(), 0);
    for (size_t i = 0; i < Size() && i < offers.size(); ++i) {
        const FigureOffer& offer = offers[i];
        figures[i] = offer.shape;
        rotations[i] = offer.rotation;
        FigureController* figure = figureControllers[i];
        if (offer.Empty() || !figure) continue;
        figure->DestroyFigureBricks();
        spawn(*figure, offer);
    }
}

bool FigureTray::CheckStoredFigures(const std::vector<int>& figures, const std::vector<float>& rotations,
                                    size_t perSlot, size_t shapes) const {
    if (figures.size() != Size() || rotations.size() != Size() || perSlot != Size()) {
        Log::Error(board_.GameId() + ": the stored figures do not fit the tray; a new game starts");
        return false;
    }
    for (size_t i = 0; i < figures.size(); ++i) {
        if (figures[i] == -1) continue;
        const float r = rotations[i];
        // Passes 0, 90, 180 and 270; 45 fails on the remainder and 360 on the range.
        const bool quarter = r >= 0 && r < 360 && std::fmod(r, 90.0f) == 0;
        if (figures[i] < 0 || figures[i] >= (int)shapes || !quarter) {
            Log::Error(board_.GameId() + ": a stored figure is not one the game deals; a new game starts");
            return false;
        }
    }
    return true;
}

// The order matters: the slot is marked used, an empty tray is dealt again, and then the result is
// saved, so the save holds the new figures. AllEmpty asks the pieces, not `figures`, so the
// removed figure must already report itself empty. The game-over check comes after the deal
// because CheckGameOver treats an empty tray as lost.
void FigureTray::OnFigureRemoved(FigureController* figure, std::vector<int>& figures,
                                 const std::function<void()>& spawnNew, const std::function<void()>& save,
                                 std::function<void()> checkGameOver) {
    const int slot = SlotOf(figure);
    if (slot >= 0 && slot < (int)figures.size()) figures[(size_t)slot] = -1;
    if (AllEmpty()) spawnNew();
    save();
    MoveHelper::DelayedCall(board_, 0, [board = Ref<BaseGameController>(&board_), check = std::move(checkGameOver)] {
        if (board) check();
    });
}

// A figure at scale 1 is one cell divided by `cellFraction`, so SpawnFigure, which multiplies by
// the same fraction, gets bricks of board size. The home scale is the smallest of three limits:
// slot width, tray height and kMaxHomeScale. With a 600 wide tray and three slots, slots are 200
// wide and centred at −200, 0 and 200.
void FigureTray::LayOut() {
    const Vec2 cell = board_.GetBrickSize();
    const Vec2 figureSize = cell * (1.0f / cellFraction);
    const size_t n = figureControllers.size();
    if (trayView && n > 0) {
        const Vec2 traySize = trayView->size();
        const float slotWidth = traySize.x / (float)n;
        const float scale =
            std::min({slotWidth * kSlotFill / figureSize.x, traySize.y / figureSize.y, kMaxHomeScale});
        for (size_t i = 0; i < n; ++i) {
            FigureController* f = figureControllers[i];
            if (!f) continue;
            View& v = f->view();
            v.anchorMin = v.anchorMax = {0.5f, 0.5f};
            v.sizeDelta = figureSize;
            v.localScale = {scale, scale, 1};
            v.anchoredPosition = {((float)i + 0.5f) * slotWidth - traySize.x / 2, 0};
            f->RecordHome();
        }
    }
    // Preview cells are made once and kept when LayOut runs again. They are listed column by
    // column, the order ShowPreview's index x * height + y relies on.
    if (previewLayer && previewCells_.empty()) {
        for (int x = 0; x < board_.bricksCount.x; ++x)
            for (int y = 0; y < board_.bricksCount.y; ++y) {
                View* v = previewLayer->AddChild("Preview");
                v->anchorMin = v->anchorMax = {0, 0};
                v->sizeDelta = cell * 0.94f;
                v->anchoredPosition = board_.GetBrickPosition(Vec2(Coords{x, y}));
                auto* image = v->Add<Image>();
                image->sprite = "rect";
                image->cornerFraction = 0.2f;
                image->raycastTarget = false;
                v->SetActive(false);
                previewCells_.push_back(v);
            }
        previewState_.assign(previewCells_.size(), 0);
    }
}

void FigureTray::SpawnFigure(FigureController& figure, const FigureShape& shape, float rotation,
                             const std::vector<int>& values, const Paint& paint) {
    // Bricks are placed while the figure stands unturned; the closing Rotate needs them already in
    // `bricks`, as it turns the listed ones back upright.
    figure.Rotate(0);
    const Vec2 size = figure.view().size();
    const float w = cellFraction * size.x, h = cellFraction * size.y;
    const std::vector<Coords> order = shape.BrickOrder();
    for (size_t k = 0; k < order.size(); ++k) {
        const int i = order[k].x, j = order[k].y;
        View* v = board_.world().Instantiate(board_.brickTemplate, &figure.view());
        auto* brick = v ? v->Get<NumberedBrick>() : nullptr;
        if (!brick) throw std::invalid_argument("Brick template \"" + board_.brickTemplate + "\" has no NumberedBrick");
        v->name = "Brick";
        v->anchorMin = v->anchorMax = {0.5f, 0.5f};
        v->sizeDelta = {w, h};
        // The first term is the cell's left or bottom edge and the pivot term moves to the brick's
        // pivot: column 0 of 3 with w = 100 and a centred pivot gives −150 + 50 = −100.
        v->anchoredPosition = {((float)j - (float)shape.cols / 2) * w + w * v->pivot.x,
                               ((float)i - (float)shape.rows / 2) * h + h * v->pivot.y};
        paint(*brick, k < values.size() ? values[k] : 0);
        figure.bricks.push_back(brick);
    }
    figure.Rotate(rotation);
    figure.view().alpha = 1;
}

// Works from where the bricks stand in the figure, not from a FigureShape, so gone bricks leave no
// cell to test. Two bricks of size 100 at (−50, 0) and (50, 0), turned by 90, stand at (0, −50)
// and (0, 50); less the minimum and divided by the size, they give offsets (0, 0) and (0, 1). A
// figure without bricks passes everywhere, which is why CheckGameOver skips empty figures first.
bool FigureTray::IsCanPlaceFigure(int x, int y, const FigureController& figure) const {
    const float rotation = figure.view().localRotation;
    std::vector<Vec2> turned;
    std::vector<Vec2> sizes;
    constexpr float kMax = std::numeric_limits<float>::max();
    Vec2 min{kMax, kMax};
    for (const Ref<Brick>& b : figure.bricks) {
        if (!b) continue;
        const Vec2 t = TurnBy(b->view().anchoredPosition, rotation);
        turned.push_back(t);
        sizes.push_back(b->view().size());
        min.x = std::min(min.x, t.x);
        min.y = std::min(min.y, t.y);
    }
    for (size_t i = 0; i < turned.size(); ++i) {
        const Vec2 offset = turned[i] - min;
        const Coords c{x + (int)std::lround(offset.x / sizes[i].x), y + (int)std::lround(offset.y / sizes[i].y)};
        if (c.x < 0 || c.y < 0 || c.x >= board_.bricksCount.x || c.y >= board_.bricksCount.y) return false;
        if (board_.field.Contains(c) && board_.field[c]) return false;
    }
    return true;
}

bool FigureTray::FitsAnywhere(const FigureController& figure) const {
    for (int x = 0; x < board_.bricksCount.x; ++x)
        for (int y = 0; y < board_.bricksCount.y; ++y)
            if (IsCanPlaceFigure(x, y, figure)) return true;
    return false;
}

// Ends the game unless a figure in the tray fits, and that includes a tray with no figures, so
// call it after dealing. The flag is set before the save, so the stored game is already marked as
// over when OnGameOver runs.
bool FigureTray::CheckGameOver() {
    for (FigureController* figure : figureControllers) {
        if (!figure || figure->IsEmpty()) continue;
        if (FitsAnywhere(*figure)) return false;
    }
    if (GameState* state = board_.State()) state->SetIsGameOver(true);
    UserProgress::Current().SaveGameState(board_.GameId());
    board_.OnGameOver();
    return true;
}

// Has to run again after a deal or a change to the field, as SpawnFigure resets alpha to 1 without
// testing the fit.
void FigureTray::MarkFigures() {
    for (FigureController* figure : figureControllers) {
        if (!figure) continue;
        const bool fits = figure->IsEmpty() || FitsAnywhere(*figure);
        figure->view().alpha = fits ? 1.0f : kUnfitAlpha;
    }
}

// While active, the pieces are blocked and their brick images ignore the pointer, so a click is
// left for the figure, whose listener reports it as one booster target.
void FigureTray::HighlightFigures(bool active) {
    for (FigureController* figure : figureControllers) {
        if (!figure) continue;
        figure->SetBlocked(active);
        for (const Ref<Brick>& b : figure->bricks)
            if (b)
                if (Image* image = FirstImage(b->view())) image->raycastTarget = !active;
        board_.SetSortingOrder(&figure->view(), active);
    }
}

void FigureTray::OnClearGame() {
    HidePreview();
    for (FigureController* figure : figureControllers)
        if (figure) RemoveFigure::Execute(*figure);
}

// Pairs live bricks with `cells` by position, so both must follow brick order and the cells must
// be free.
std::vector<NumberedBrick*> FigureTray::TakeBricks(FigureController& figure, const std::vector<Coords>& cells) {
    std::vector<NumberedBrick*> placed;
    const std::vector<NumberedBrick*> bricks = figure.LiveBricks();
    Ref<BaseGameController> board(&board_);
    for (size_t i = 0; i < bricks.size() && i < cells.size(); ++i) {
        NumberedBrick* brick = bricks[i];
        View& v = brick->view();
        // The brick carried the opposite turn of its figure, −90 under a figure at 90, and would
        // show it under the field.
        v.localRotation = 0;
        v.SetParent(board_.fieldTransform, false);
        v.anchorMin = v.anchorMax = {0, 0};
        v.sizeDelta = board_.GetBrickSize();
        v.localScale = {1, 1, 1};
        v.anchoredPosition = board_.GetBrickPosition(Vec2(cells[i]));
        board_.field[cells[i]] = brick;
        brick->PointerClick.Subscribe([board](Brick* b) {
            if (board) board->OnHighlightedTargetClick(BoosterTarget(b));
        });
        placed.push_back(brick);
    }
    // The placed bricks leave the figure's list before it goes home, so it no longer counts them
    // as its own.
    figure.bricks.clear();
    figure.ResetPosition();
    HidePreview();
    return placed;
}

FigureController* FigureTray::HeldFigure() const {
    for (FigureController* f : figureControllers)
        if (f && f->IsHeld() && !f->IsEmpty()) return f;
    return nullptr;
}

// Hides the preview unless a held figure maps to board cells. `lines` may be unset, and colour 0
// stands in when the first brick is gone.
void FigureTray::UpdatePreview(const LinesPreview& lines) {
    FigureController* held = HeldFigure();
    if (!held) {
        HidePreview();
        return;
    }
    std::vector<Coords> cells;
    if (!board_.TryGetCoords(held->bricks, cells)) {
        HidePreview();
        return;
    }
    std::vector<Coords> lineCells = lines ? lines(*held, cells) : std::vector<Coords>{};
    NumberedBrick* first = held->BrickAt(0);
    ShowPreview(cells, first ? first->ColorIndex() : 0, lineCells);
}

// Line cells are marked first and figure cells second, so a cell in both is drawn as the figure's.
// Views are touched just where colour or visibility differs from what they show. Coordinates must
// lie on the board, as they index `state` directly.
void FigureTray::ShowPreview(const std::vector<Coords>& cells, int colorIndex, const std::vector<Coords>& lines) {
    if (previewCells_.empty()) return;
    std::vector<char> state(previewCells_.size(), 0);
    const int h = board_.bricksCount.y;
    for (Coords c : lines) state[(size_t)(c.x * h + c.y)] = 2;
    for (Coords c : cells) state[(size_t)(c.x * h + c.y)] = 1;
    const ThemePreset& theme = ThemeController::Instance().CurrentTheme();
    const Color figureColor = theme.SpriteColor(colorIndex).WithAlpha(kPreviewFigureAlpha);
    const Color lineColor = theme.text.WithAlpha(kPreviewLineAlpha);
    for (size_t i = 0; i < previewCells_.size(); ++i) {
        View* v = previewCells_[i];
        if (state[i]) {
            auto* image = v->Get<Image>();
            const Color wanted = state[i] == 1 ? figureColor : lineColor;
            if (image->color != wanted) image->color = wanted;
        }
        if (state[i] != previewState_[i]) v->SetActive(state[i] != 0);
    }
    previewState_ = state;
    previewShown_ = true;
}

void FigureTray::HidePreview() {
    // Leaves at once when nothing is shown, so callers can hide freely.
    if (!previewShown_) return;
    for (size_t i = 0; i < previewCells_.size(); ++i)
        if (previewState_[i]) previewCells_[i]->SetActive(false);
    previewState_.assign(previewCells_.size(), 0);
    previewShown_ = false;
}

}  // namespace septet
