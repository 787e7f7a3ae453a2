/*
 * Runs the rings board: it spawns the cells, offers a set, plays a drop and stores the result. A
 * release ends in DropSetAt, which records an undo step, lets the rules decide the whole outcome
 * on a copy of the slots, then repeats it on the cells. Without lines the next set is offered at
 * once; with lines it waits in lineShow_ until the DrawLines sequence hands it over. nextRing is
 * null meanwhile, and that is what refuses further drops. The sequence outlives the call that
 * starts it, so clearing the game raises lineShowGeneration_ to stop it.
 */
#include "games/rings/game_controller_rings.h"

#include <cmath>
#include <cstdio>
#include <stdexcept>

#include "framework/boosters/boosters_controller.h"
#include "framework/state/undo.h"
#include "framework/state/user_progress.h"
#include "platform/log.h"
#include "platform/world.h"
#include "presentation/sound/sound_collection.h"
#include "presentation/themes/theme_controller.h"
#include "presentation/themes/theme_preset.h"

namespace septet {

namespace {
constexpr double kRadiansToDegrees = 180.0 / 3.14159265358979323846;

void Play(SoundCollection* sounds, SoundId id) {
    if (sounds) sounds->Play(id);
}
}  // namespace

RingsRules GameController_Rings::Rules() const {
    RingsRules rules;
    rules.startColorsCount = startColorsCount;
    rules.colorsCount = colorsCount;
    rules.scoresForUpgrade = scoresForUpgrade;
    rules.colorsProbabilities = colorsProbabilities;
    rules.coinProbability = coinProbability;
    return rules;
}

RingField GameController_Rings::BoardSlots() const {
    RingField board(bricksCount.x, bricksCount.y, ring_slots::kNone);
    for (int x = 0; x < bricksCount.x; ++x)
        for (int y = 0; y < bricksCount.y; ++y)
            if (rings.Contains({x, y}) && rings.At(x, y)) board.At(x, y) = rings.At(x, y)->States();
    return board;
}

// Compares addresses only. A null component is ruled out first, since it would otherwise equal the
// first missing cell; the result {-1, -1} means not on the board.
Coords GameController_Rings::CellOf(const Behaviour* component) const {
    for (int x = 0; x < rings.width(); ++x)
        for (int y = 0; y < rings.height(); ++y)
            if (component && rings.At(x, y).get() == component) return {x, y};
    return {-1, -1};
}

// ---- start ----

void GameController_Rings::CreateCellViews() {
    rings = Field<Ref<RingsController>>(bricksCount.x, bricksCount.y);
    if (emptyCellTemplate.empty()) return;
    for (int x = 0; x < bricksCount.x; ++x)
        for (int y = 0; y < bricksCount.y; ++y) {
            View* v = &SpawnCellView(emptyCellTemplate, {x, y}, GetBrickSize())->view();
            // The tiles only show where the cells are; the ring cells above them take the taps.
            std::vector<Graphic*> graphics;
            v->GetInChildren(graphics);
            for (Graphic* g : graphics) g->raycastTarget = false;
        }
}

void GameController_Rings::SpawnRingBrick(Coords coords) {
    View* v = &SpawnCellView(brickTemplate, coords, GetBrickSize())->view();
    auto* cell = v->Get<RingsController>();
    if (!cell) throw std::invalid_argument("Brick template \"" + brickTemplate + "\" has no RingsController");
    char name[32];
    std::snprintf(name, sizeof name, "RingCell_%d_%d", coords.x, coords.y);
    v->name = name;
    cell->marks = &ringMarks;
    Ref<RingsController> ref(cell);
    cell->MergeColor.Subscribe([this, ref](int color) {
        if (ref) OnColorMerge(ref.get(), color);
    });
    cell->PointerClick.Subscribe([this](Brick* b) { OnHighlightedTargetClick(BoosterTarget(b)); });
    rings[coords] = cell;
}

void GameController_Rings::StartGame() {
    if (rings.width() != bricksCount.x || rings.height() != bricksCount.y)
        rings = Field<Ref<RingsController>>(bricksCount.x, bricksCount.y);
    // The cells come before LoadGame, which puts the stored rings into them without testing for
    // null.
    for (int x = 0; x < bricksCount.x; ++x)
        for (int y = 0; y < bricksCount.y; ++y) SpawnRingBrick({x, y});
    if (LoadGame()) return;
    gameState->SetScore(0);
    gameState->SetIsGameOver(false);
    // Follows SetScore and precedes SpawnNextRing, because the draw uses the colour count worked
    // out here from the score.
    OnScoreUpdate();
    if (nextRing) nextRing->Clear();
    SpawnNextRing(false);
    SetStartBoosters();
    SaveGame();
}

bool GameController_Rings::LoadGame() {
    if (gameState->IsGameOver()) return false;
    const std::vector<RingState> stored = gameState->GetRings();
    // A size that differs from the board or a colour count of zero means there is no game to
    // resume; a 3 x 3 board needs exactly nine stored cells.
    if (stored.size() != (size_t)(bricksCount.x * bricksCount.y) || gameState->Colors() <= 0) return false;
    // Values no drop leaves (a colour past the game's own, a cell full of one colour) are a damaged
    // record: a fresh board, said once.
    auto playable = [this](const std::vector<int>& slots) {
        if (!GameStateRings::IsPossibleSlots(slots)) return false;
        for (int v : slots)
            if (v >= colorsCount) return false;
        return true;
    };
    bool ok = gameState->Colors() <= colorsCount;
    for (const RingState& cell : stored) {
        ok = ok && playable(cell.State);
        // ok still being true proves that State holds three values, which makes the indexing
        // valid. Three equal rings are refused because the drop completing them would have cleared
        // that colour.
        if (ok && ring_slots::OneColor({cell.State[0], cell.State[1], cell.State[2]}) != ring_slots::kEmpty) ok = false;
    }
    const std::vector<int> next = gameState->GetNextRings();
    ok = ok && (next.empty() || playable(next));
    if (!ok) {
        Log::Error("Rings: the stored board of " + GameId() + " holds rings no game makes; a new game begins");
        return false;
    }
    // x * height + y is the order in which SaveGame writes: on a 3 x 3 board the cell {2, 1} is
    // entry 7.
    for (int x = 0; x < bricksCount.x; ++x)
        for (int y = 0; y < bricksCount.y; ++y) rings.At(x, y)->Merge(stored[(size_t)(x * bricksCount.y + y)].State);
    if (next.empty()) return false;
    // The stored count is used here instead of OnScoreUpdate, so the game resumes with the colours
    // it was saved with.
    currentColorsCount = gameState->Colors();
    GetProbabilities();
    RingSlots set{next[0], next[1], next[2]};
    const RingField board = BoardSlots();
    // A full board starts as true: no set could fit it, so that alone does not condemn the stored
    // one. Otherwise one cell able to take the set is enough.
    bool fits = RingsRules::IsBoardFull(board);
    for (const RingSlots& cell : board) fits = fits || ring_slots::CanMerge(cell, set);
    if (ring_slots::IsEmpty(set) || !fits) {
        // A set that fits nowhere on a board with room would leave the player stuck.
        Log::Error("Rings: the stored set of " + GameId() + " fits no cell; a new set is offered");
        SpawnNextRing(false);
        SaveGame();
    } else {
        OfferSet(set);
    }
    if (nextRing) nextRing->SetBlocked(false);
    return true;
}

// ---- saving ----

void GameController_Rings::SaveGame() {
    std::vector<RingState> cells;
    cells.reserve((size_t)(bricksCount.x * bricksCount.y));
    for (int x = 0; x < bricksCount.x; ++x)
        for (int y = 0; y < bricksCount.y; ++y) {
            // Missing cells are written as empty ones, so the count and order LoadGame relies on
            // stay intact.
            const RingSlots slots = rings.Contains({x, y}) && rings.At(x, y) ? rings.At(x, y)->States() : ring_slots::kNone;
            cells.emplace_back(std::vector<int>(slots.begin(), slots.end()));
        }
    gameState->SetColors(currentColorsCount);
    gameState->SetRings(cells);
    if (nextRing) {
        const RingSlots set = nextRing->State();
        gameState->SetNextRings({set.begin(), set.end()});
    } else if (lineShow_) {
        // The set the line show will offer: a restart during the show offers it.
        gameState->SetNextRings({lineShow_->begin(), lineShow_->end()});
    }
    UserProgress::Current().SaveGameState(GameId());
}

// ---- colours in play ----

void GameController_Rings::OnScoreUpdate() {
    currentColorsCount = Rules().ColorsInPlay(gameState->Score());
    GetProbabilities();
}

void GameController_Rings::GetProbabilities() {
    colorsIndexes.clear();
    probabilities.clear();
    // colorsProbabilities may be shorter than the colour count: five colours with three settings
    // give five indexes but three probabilities.
    for (int i = 0; i < currentColorsCount; ++i) {
        colorsIndexes.push_back(i);
        if (i < (int)colorsProbabilities.size()) probabilities.push_back(colorsProbabilities[(size_t)i]);
    }
}

// ---- the set on offer ----

void GameController_Rings::SpawnNextRing(bool loaded) {
    View* v = world().Instantiate(ringSetTemplate, nextRingParent ? nextRingParent : &view());
    auto* control = v ? v->Get<NextRingController>() : nullptr;
    if (!control) throw std::invalid_argument("Ring set template \"" + ringSetTemplate + "\" has no NextRingController");
    v->anchorMin = v->anchorMax = {0.5f, 0.5f};
    v->anchoredPosition = {0, 0};
    control->Init(brickTemplate);
    control->ringsController->marks = &ringMarks;
    Ref<NextRingController> ref(control);
    control->PointerDown.Subscribe([this, ref](DraggablePiece*) {
        if (!ref) return;
        if (isBoosterSelected) OnHighlightedTargetClick(BoosterTarget(ref.get()));
        else HighlightField(ref.get(), true);
    });
    control->PointerUp.Subscribe([this, ref](DraggablePiece*) {
        if (ref) RingOnPointerUp(ref.get());
    });
    nextRing = control;
    // With loaded false the new set draws its own rings; with true it stays empty for OfferSet to
    // fill.
    if (!loaded) SetNextRing(*control);
    // A remove-piece booster waiting for its target takes the new set too.
    if (isBoosterSelected && boosterType == BoosterType::RemoveFigure) HighlightFigures(true);
}

void GameController_Rings::SetNextRing(NextRingController& ring) {
    // The draw looks at the cells as they stand, so the board has to be settled before a set is
    // spawned.
    const RingSlots set = Rules().DrawSet(BoardSlots(), currentColorsCount, world().random());
    for (int i = 0; i < 3; ++i)
        if (set[(size_t)i] != ring_slots::kEmpty) ring.SetState(i, set[(size_t)i]);
}

void GameController_Rings::OfferSet(const RingSlots& set) {
    SpawnNextRing(true);
    for (int i = 0; i < 3; ++i)
        if (set[(size_t)i] != ring_slots::kEmpty) nextRing->SetState(i, set[(size_t)i]);
}

void GameController_Rings::HighlightField(NextRingController* ring, bool value) {
    // Turning the light on leaves cells that cannot take the set as they are; turning it off
    // covers every cell and needs no ring, so callers pass null.
    const RingSlots set = value && ring ? ring->State() : ring_slots::kNone;
    for (int x = 0; x < rings.width(); ++x)
        for (int y = 0; y < rings.height(); ++y) {
            RingsController* cell = rings.At(x, y).get();
            if (!cell) continue;
            if (!value) cell->Highlight(false);
            else if (cell->CanMerge(set)) cell->Highlight(true);
        }
}

// ---- a drop ----

void GameController_Rings::RingOnPointerUp(NextRingController* ring) {
    HighlightField(nullptr, false);
    if (!ring) return;
    DropSetAt(*ring, BrickPositionToCoords(ring->view().position(), ring->view().pivot));
}

bool GameController_Rings::DropSetAt(NextRingController& ring, Coords c) {
    // All refusals come before SaveGameState, so a failed drop adds no undo step and changes
    // neither cells nor score.
    if (&ring != nextRing.get() || isBoosterSelected || gameState->IsGameOver()) return false;
    if (!rings.Contains(c) || !rings[c]) return false;
    const RingSlots set = ring.State();
    RingsController* cell = rings[c].get();
    if (!cell->CanMerge(set)) return false;
    HighlightField(nullptr, false);

    SaveGameState();
    // Place works on this copy of the slots, and its result already holds the lines, score, coins
    // and next set; the cells change only afterwards.
    RingField board = BoardSlots();
    const RingsRules::Drop drop =
        Rules().Place(board, c, set, gameState->Score(), currentColorsCount, world().random());
    currentRing = cell;
    // Points at a local and is valid only during Merge, whose MergeColor event reaches
    // OnColorMerge before it returns. Left set, it would dangle after this method.
    playing_ = &drop;
    cell->Merge(set);  // a cell full of one colour clears it everywhere in here
    playing_ = nullptr;
    ring.Clear();
    nextRing = nullptr;
    Play(soundCollection, SoundId::Landing);

    lines.clear();
    for (const RingsRules::Line& line : drop.lines) {
        RingsLine found;
        for (Coords lc : line.cells) found.rings.push_back(rings[lc].get());
        found.colors = line.colors;
        lines.push_back(std::move(found));
    }
    if (!lines.empty()) {
        for (const RingsLine& line : lines)
            for (int color : line.colors)
                for (RingsController* lineCell : line.rings)
                    if (lineCell) lineCell->Clear(color);
        gameState->SetScore(drop.score);
        OnScoreUpdate();
        // Set before SaveGame runs, which then has the waiting set to store while nextRing is
        // null.
        lineShow_ = drop.nextSet;
        lineCoin_ = drop.lineCoin;
        std::vector<Coords> lineCells;
        for (const RingsRules::Line& line : drop.lines) lineCells.insert(lineCells.end(), line.cells.begin(), line.cells.end());
        StartSequence(DrawLines(++lineShowGeneration_, std::move(lineCells), drop.lineScore));
    } else {
        OfferSet(drop.nextSet);
    }
    // Comes after OfferSet, so that a set just offered on a full board is blocked too.
    CheckGameOver();
    SaveGame();
    return true;
}

void GameController_Rings::OnColorMerge(RingsController* ring, int value) {
    std::vector<RingsController*> holding;
    for (int x = 0; x < rings.width(); ++x)
        for (int y = 0; y < rings.height(); ++y)
            if (RingsController* cell = rings.At(x, y).get(); cell && ring_slots::Holds(cell->States(), value))
                holding.push_back(cell);
    currentRing = ring;
    for (RingsController* cell : holding) cell->Clear(value);
    Play(soundCollection, SoundId::Merging);
    // playing_ is null outside a drop, so a merge raised at another time pays nothing.
    if (playing_ && playing_->mergeCoin) PayCoin();
}

Sequence GameController_Rings::DrawLines(int generation, std::vector<Coords> cells, int points) {
    co_await WaitSeconds{kLineShowDelay};
    // A newer number means the game was cleared or another show began during the wait; lines may
    // then point at cells that are gone.
    if (generation != lineShowGeneration_) co_return;
    for (const RingsLine& line : lines) CreateLine(line);
    ShowPoints(cells, points);
    Play(soundCollection, SoundId::Merging);
    co_await WaitSeconds{kLineShowRest};
    if (generation != lineShowGeneration_ || !lineShow_) co_return;
    if (lineCoin_) PayCoin();
    const RingSlots set = *lineShow_;
    // Emptied before OfferSet, so IsShowingLines is false once a set exists; the SaveGame below
    // then stores the spawned set.
    lineShow_.reset();
    OfferSet(set);
    SaveGame();
}

void GameController_Rings::CreateLine(const RingsLine& line) {
    // Two cells are the least that give a direction, and they keep the divisor rings.size() - 1
    // below from being zero.
    if (line.rings.size() < 2 || line.colors.empty() || !lineParent || !world().HasTemplate(lineVfx)) return;
    RingsController* first = line.rings.front();
    RingsController* last = line.rings.back();
    RingsController* middle = line.rings[line.rings.size() / 2];
    if (!first || !last || !middle) return;
    Vec2 from, to;
    if (!lineParent->ScreenPointToLocal(first->Position().xy(), from) || !lineParent->ScreenPointToLocal(last->Position().xy(), to))
        return;
    const Vec2 dir = to - from;
    // From the outer edge of the first cell to that of the last.
    const double span = std::sqrt((double)dir.x * dir.x + (double)dir.y * dir.y);
    // The span runs between centres, so it is one cell short. Three cells 100 apart give a span of
    // 200 and a length of 200 * 3 / 2 = 300.
    const double length = span * (double)line.rings.size() / (double)(line.rings.size() - 1);
    View* v = world().Instantiate(lineVfx, lineParent);
    v->anchorMin = v->anchorMax = {0.5f, 0.5f};
    v->SetPosition(middle->Position().xy());
    // The effect's length lies along its height, hence the 90 degrees taken off: a line to the
    // right has angle 0 and turns to -90, one straight up stays at 0.
    v->localRotation = (float)(std::atan2((double)dir.y, (double)dir.x) * kRadiansToDegrees - 90.0);
    v->sizeDelta.y = (float)length;
    const ThemePreset& theme = ThemeController::Instance().CurrentTheme();
    // A line with several colours takes the first. A colour past the theme's table keeps the
    // template's own.
    const int color = line.colors.front();
    if (auto* image = v->Get<Image>(); image && color >= 0 && (size_t)color < theme.spriteColors.size())
        image->color = theme.spriteColors[(size_t)color];
    world().Destroy(v, kLineLife);
}

void GameController_Rings::PayCoin() {
    // The coin is paid at the cell of the last drop or merge; after OnClearGame there is none, and
    // nothing is paid.
    if (!currentRing) return;
    coins_.coinVfx = coinVfx;
    coins_.PayCoin(*currentRing);
}

void GameController_Rings::CheckGameOver() {
    // One cell with a free slot, or a missing cell, keeps the game going; the rest runs only when
    // all are full.
    for (const Ref<RingsController>& cell : rings)
        if (!cell || !cell->IsFull()) return;
    gameState->SetIsGameOver(true);
    UserProgress::Current().SaveGameState(GameId());
    if (nextRing) nextRing->SetBlocked(true);
    OnGameOver();
}

// ---- boosters and the last chance ----

void GameController_Rings::HighlightBricks(bool active) {
    for (const Ref<RingsController>& cell : rings) {
        if (!cell) continue;
        // Lowering takes in empty cells too, since a booster may have emptied a cell that was
        // raised.
        if (!active) SetSortingOrder(&cell->view(), false);
        else if (!cell->IsEmpty()) SetSortingOrder(&cell->view(), true);
    }
}

void GameController_Rings::HighlightFigures(bool active) {
    // No set exists during a line show; SpawnNextRing raises the new one if the booster is still
    // waiting.
    if (nextRing) SetSortingOrder(&nextRing->view(), active);
}

void GameController_Rings::BoosterExecute(const BoosterTarget& target) {
    BoostersController& controller = BoostersController::Instance();
    const BoosterType type = boosterType;
    if (type == BoosterType::Undo) {
        // The old board and any line show are cleared first, because the callback's StartGame
        // spawns the cells again.
        Undo::ClearGame(rings);
        OnClearGame();
        Ref<GameController_Rings> self(this);
        const bool undone = Undo::Execute(*gameState, [self] {
            if (self) self->StartGame();
        });
        controller.OnBoosterProceeded(undone);
        return;
    }
    bool reported = true;
    auto* cell = target.As<RingsController>();
    // When the target is the ring set, cell is null and c is {-1, -1}, so the cell boosters below
    // do nothing.
    const Coords c = CellOf(cell);
    const bool onCell = c.x >= 0;
    switch (type) {
        case BoosterType::ClearBrick:
            if (onCell) ClearRing::Execute(rings, c);
            break;
        case BoosterType::ClearNumber:
            Log::Error("Not implemented!");
            reported = false;
            break;
        case BoosterType::Explosion: ExplosionRings::Execute(rings); break;
        case BoosterType::RemoveFigure:
            // Only the set now on offer counts; OnFigureRemoved then draws another in its place.
            if (auto* set = target.As<NextRingController>(); set && set == nextRing.get()) {
                RemoveFigureRings::Execute(*set);
                nextRing = nullptr;
                OnFigureRemoved(nullptr);
            }
            break;
        case BoosterType::ClearHorizontalLine:
            if (onCell) ClearHorizontalLinesRings::Execute(rings, c.y);
            break;
        case BoosterType::ClearVerticalLine:
            if (onCell) ClearVerticalLinesRings::Execute(rings, c.x);
            break;
        case BoosterType::Undo: break;
    }
    OnBoostersComplete();
    controller.OnBoosterProceeded(reported);
}

void GameController_Rings::OnFigureRemoved(FigureController*) { SpawnNextRing(false); }

void GameController_Rings::OnClearGame() {
    if (nextRing) nextRing->Clear();
    nextRing = nullptr;
    // A line show in progress would offer a set on the rebuilt board.
    ++lineShowGeneration_;
    // With nextRing null, SaveGame would otherwise store the abandoned show's set.
    lineShow_.reset();
    currentRing = nullptr;
}

void GameController_Rings::LastChance(const septet::LastChance& lastChance) {
    switch (lastChance.lastChanceType) {
        case LastChanceType::Numbers: Log::Error("Not implemented!"); return;
        case LastChanceType::CrossLines: ClearCrossLinesRings::Execute(rings); break;
        case LastChanceType::LinesHorizontal: ClearHorizontalLinesRings::Execute(rings, 1); break;
        case LastChanceType::LinesVertical: ClearVerticalLinesRings::Execute(rings, 1); break;
        case LastChanceType::Explosion: ExplosionRings::Execute(rings); break;
    }
    OnLastChanceCompleted();
}

void GameController_Rings::OnLastChanceCompleted() {
    // LoadGame refuses a game marked as over, so the flag falls before SaveGame stores the board.
    gameState->SetIsGameOver(false);
    // Drops the undo history, so Undo cannot lead back to the board before the last chance.
    gameState->ClearSave();
    if (nextRing) nextRing->SetBlocked(false);
    SaveGame();
}

// ---- the clearings ----

void ClearRing::Execute(Field<Ref<RingsController>>& rings, Coords coords) {
    // The bounds test serves the line clearings too: a row or column the board lacks is passed
    // over.
    if (rings.Contains(coords) && rings[coords]) rings[coords]->Clear();
}

void ClearHorizontalLinesRings::Execute(Field<Ref<RingsController>>& rings, int coordY) {
    for (int x = 0; x < rings.GetLength(0); ++x) ClearRing::Execute(rings, {x, coordY});
}

void ClearVerticalLinesRings::Execute(Field<Ref<RingsController>>& rings, int coordX) {
    for (int y = 0; y < rings.GetLength(1); ++y) ClearRing::Execute(rings, {coordX, y});
}

void ClearCrossLinesRings::Execute(Field<Ref<RingsController>>& rings) {
    ClearHorizontalLinesRings::Execute(rings, 1);
    ClearVerticalLinesRings::Execute(rings, 1);
}

void ExplosionRings::Execute(Field<Ref<RingsController>>& rings) { ClearRing::Execute(rings, {1, 1}); }

}  // namespace septet
