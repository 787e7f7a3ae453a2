/*
 * Runs the classic board and its hexagonal variant: a tap selects a brick, a second tap names its
 * target, and ClassicRules decides the whole move on number copies. The result is booked in the
 * game state and stored first, then played as a chain of animations whose callbacks start the next
 * step. `journey_` holds cover the travel along the path and `work_` holds cover landings and
 * merges. Taps made meanwhile are kept and applied once the board has settled. NoPathWarning
 * listens for moves without a path and shakes the target cell.
 */
#include "games/classic/game_controller.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "framework/board/grid_neighbours.h"
#include "framework/bricks/move_helper.h"
#include "framework/state/user_progress.h"
#include "platform/checked_math.h"
#include "platform/world.h"
#include "presentation/sound/sound_collection.h"

namespace septet {

// ---- board creation and start ----

Vec2 GameController::CellViewSize() { return GetBrickSize(); }

void GameController::CreateCellViews() {
    for (int x = 0; x < bricksCount.x; ++x)
        for (int y = 0; y < bricksCount.y; ++y) SpawnEmptyBrick({x, y});
}

ClassicRules GameController::Rules() {
    ClassicRules rules;
    rules.merge.bricksToMerge = bricksToMerge;
    rules.merge.coinProbability = coinProbability;
    // Neighbours come from the controller's own GetAdjacentCoords, which is how the hexagonal
    // board plays by the same rules. The lambda captures `this`, so the rules must not outlive the
    // controller.
    rules.merge.adjacent = [this](Coords c) { return GetAdjacentCoords(c); };
    rules.nextBricksCount = nextBricksCount;
    return rules;
}

void GameController::StartGame() {
    if (LoadGame()) return;
    gameState->SetScore(0);
    gameState->SetIsGameOver(false);
    NumberField board(bricksCount.x, bricksCount.y);
    Rules().SpawnStartingBricks(board, world().random());
    for (int x = 0; x < bricksCount.x; ++x)
        for (int y = 0; y < bricksCount.y; ++y)
            if (int n = board.At(x, y)) SpawnBrick({x, y}, n);
    // Without given values the row is drawn at random.
    SpawnNextBricks(nullptr);
    SetStartBoosters();
    SaveGame();
}

bool GameController::LoadGame() {
    if (!gameState || gameState->IsGameOver()) return false;
    NumberField stored;
    // With no stored field, or one that cannot be read for this board size, nothing has been
    // spawned yet and StartGame sets up a new game.
    if (gameState->field.empty() || !ReadStoredNumbers(gameState->field, bricksCount, stored)) return false;
    for (int x = 0; x < bricksCount.x; ++x)
        for (int y = 0; y < bricksCount.y; ++y)
            if (int value = stored.At(x, y); value > 0) SpawnBrick({x, y}, value);
    std::vector<int> preview = gameState->GetNextBricks();
    SpawnNextBricks(&preview);
    // An empty board has no brick to move, so the preview is brought in at once and the game can
    // go on.
    if (IsFieldEmpty()) SpawnNewBricks([this] { SaveGame(); });
    // A move stored the moment it was made may have filled the board before its game-over check ran.
    else CheckGameOver();
    return true;
}

int GameController::GetRandomNumber() { return ClassicRules::GetRandomNumber(world().random()); }

NumberedBrick* GameController::CreateNumberedBrick(View* parent, int number) {
    View* v = world().Instantiate(brickTemplate, parent);
    auto* brick = v->Get<NumberedBrick>();
    if (!brick) throw std::invalid_argument("Brick template \"" + brickTemplate + "\" has no NumberedBrick");
    brick->SetNumber(number);
    brick->SetColorIndex(GetColorIndex(number));
    return brick;
}

void GameController::SpawnNextBricks(const std::vector<int>* values) {
    // Drops the old references without destroying their views, so a caller that replaces a visible
    // row destroys it first, as PlayPlacement does.
    nextBricks.assign((size_t)std::max(nextBricksCount, 0), nullptr);
    for (int i = 0; i < nextBricksCount; ++i) {
        // Missing values are filled at random and surplus ones ignored: a stored row of 2 and 4
        // with `nextBricksCount` 3 gives 2, 4 and a random number.
        int number = values && i < (int)values->size() ? (*values)[(size_t)i] : GetRandomNumber();
        NumberedBrick* brick = CreateNumberedBrick(nextBricksParent ? nextBricksParent : fieldTransform, number);
        View& v = brick->view();
        Vec2 cell = CellViewSize();
        // The square takes the smaller of the cell's width and the row's height, so a brick is no
        // taller than a low row.
        float side = nextBricksParent ? std::min(nextBricksParent->size().y, cell.x) : cell.x;
        v.sizeDelta = {side, side};
        nextBricks[(size_t)i] = brick;
    }
}

NumberedBrick* GameController::SpawnBrick(Coords coords, int number) {
    NumberedBrick* brick = CreateNumberedBrick(fieldTransform, number);
    View& v = brick->view();
    v.anchorMin = v.anchorMax = {0, 0};
    v.sizeDelta = CellViewSize();
    v.anchoredPosition = GetBrickPosition(Vec2(coords));
    v.name = "Brick";
    field[coords] = brick;
    brick->PointerClick.Subscribe([this](Brick* b) { OnNumberedBrickClick(b); });
    return brick;
}

Brick* GameController::SpawnEmptyBrick(Coords coords) {
    Brick* brick = SpawnCellView(emptyCellTemplate, coords, CellViewSize());
    // A cell view stays where it is, so its coordinates can be captured here. Numbered bricks
    // move, which is why their click handler searches the field instead.
    brick->PointerClick.Subscribe([this, coords](Brick* b) { OnEmptyBrickClick(b, coords); });
    return brick;
}

// ---- the player's moves ----

void GameController::OnNumberedBrickClick(Brick* brick) {
    // Tested first, so with a booster selected a tap picks its target and does not change the
    // selected brick.
    if (isBoosterSelected) {
        OnHighlightedTargetClick(BoosterTarget(brick));
        return;
    }
    if (gameState && gameState->IsGameOver()) return;
    if (isAnimating) {
        // Kept, and selected when the board is free: a tap is never dropped without a sign.
        for (auto& b : field)
            if (b.get() == brick) keptSelection_ = b;
        return;
    }
    // A second tap on the selected brick leaves it selected and blinking.
    if (currentBrick.get() == brick) return;
    if (currentBrick) currentBrick->DoStopBlinking();
    for (int x = 0; x < bricksCount.x; ++x)
        for (int y = 0; y < bricksCount.y; ++y) {
            NumberedBrick* b = field.At(x, y).get();
            if (!b || b != brick) continue;
            b->DoBlinkingAnimation();
            currentBrick = b;
            currentBrickCoords = {x, y};
            PlaySound(SoundId::Click);
            return;
        }
}

void GameController::OnEmptyBrickClick(Brick* brick, Coords target) {
    if (isBoosterSelected) {
        OnHighlightedTargetClick(BoosterTarget(brick));
        return;
    }
    if (gameState && gameState->IsGameOver()) return;
    // A move made while the last one plays is kept and made when the board is free: its outcome is
    // decided on the board the last one leaves.
    if (isAnimating || journey_.Any()) {
        // A target is kept when there is a brick, selected or waiting, that could go there. A
        // later tap replaces an earlier one.
        if (currentBrick || keptSelection_) keptTarget_ = target;
        return;
    }
    if (!currentBrick) return;
    if (field[target]) return;

    NumberField board = BoardNumbers(field);
    std::vector<int> preview = PreviewNumbers();
    // Shared, because the animation callbacks read the move long after this method has returned.
    // The rules work on the local `board` and `preview`, so the field is still as it was if no
    // path is found.
    auto move = std::make_shared<ClassicRules::Move>(
        Rules().MoveBrick(board, preview, currentBrickCoords, target, world().random()));
    currentBrick->DoStopBlinking();
    if (!move->HasPath()) {
        // Nothing changed, so there is nothing to undo: no snapshot.
        currentBrick = nullptr;
        NoPath.Raise(target);
        return;
    }
    // Has to come before BookMove, which overwrites the state's field, preview and score with the
    // outcome.
    SaveGameState();
    BookMove(board, preview, move->Score(), move->Coins());
    Ref<NumberedBrick> moving = currentBrick;
    // The field follows at once, before the brick travels, so later lookups find it at the target.
    field[currentBrickCoords] = nullptr;
    field[target] = moving;
    currentBrick = nullptr;
    PlayMove(move, moving);
}

void GameController::BookMove(const NumberField& board, const std::vector<int>& preview, int scoreGain, int coins) {
    // The whole move is in the record and the store before its first animation: leaving, pausing or
    // quitting while it plays cannot lose it, nor draw its landings again. The playback only shows it.
    gameState->SetField(StoredNumbers(board));
    // The new row is stored along with the board; otherwise a reload would bring in numbers that
    // have already landed.
    gameState->SetNextBricks(preview);
    gameState->SetScore(SaturatingAdd(gameState->Score(), scoreGain));
    UserProgress::Current().SaveGameState(GameId());
    MergePlayer::BookCoins(world(), coins);
}

void GameController::OnMoveSettled() {
    // The move's chains have all ended; any hold still captured by the calls on the stack is over too.
    work_.ReleaseAll();
    journey_.ReleaseAll();
    SaveGame();
}

void GameController::ApplyKeptInput() {
    // Both are emptied before use, so a kept tap is applied at most once and is dropped if the
    // board turns out to be busy. It also leaves the members free for input that the calls below
    // may keep.
    Ref<NumberedBrick> selection = std::exchange(keptSelection_, nullptr);
    std::optional<Coords> target = std::exchange(keptTarget_, std::nullopt);
    if (isBoosterSelected || isAnimating || journey_.Any()) return;
    // The selection goes first, because the target needs a current brick.
    if (selection) OnNumberedBrickClick(selection.get());
    if (target && currentBrick && field.Contains(*target)) OnEmptyBrickClick(nullptr, *target);
}

void GameController::PlayMove(std::shared_ptr<const ClassicRules::Move> move, Ref<NumberedBrick> moving) {
    std::vector<Vec2> positions;
    for (Coords c : move->path) positions.push_back(GetBrickPosition(Vec2(c)));
    // The hold is taken while the callback is being built and lives inside it, so `journey_.Any()`
    // is true for as long as the brick travels.
    moving->DoLocalPath(positions, [this, move, moving, journey = journey_.Take()]() mutable {
        // Released before the next step, as ApplyKeptInput gives up while a journey hold remains.
        journey.reset();
        // The brick may have gone while it travelled; the rest of the move is then not played.
        if (!moving) return;
        if (!move->placed) {
            PlayMerges(move->merges, [this] {
                OnMoveSettled();
                ApplyKeptInput();
            });
            return;
        }
        // This pointer leads to the placement but shares ownership of the move, so the move stays
        // alive during playback and nothing is copied.
        auto placement = std::shared_ptr<const ClassicRules::Placement>(move, &move->placement);
        PlayPlacement(placement, 0, work_.Take(), [this] {
            // The order matters: the settled board is saved, the game-over check may then set its
            // flag, and a kept tap comes last so that it is refused if the game has ended.
            OnMoveSettled();
            CheckGameOver();
            ApplyKeptInput();
        });
    });
}

std::vector<int> GameController::PreviewNumbers() const {
    std::vector<int> out;
    for (auto& b : nextBricks)
        if (b) out.push_back(b->Number());
    return out;
}

void GameController::CheckGameOver() {
    // One empty cell is enough to go on; the code below is reached on a full board.
    for (int x = 0; x < bricksCount.x; ++x)
        for (int y = 0; y < bricksCount.y; ++y)
            if (!field.At(x, y)) return;
    // The flag is set and stored before OnGameOver runs, so a reload from then on starts a new
    // game.
    gameState->SetIsGameOver(true);
    UserProgress::Current().SaveGameState(GameId());
    OnGameOver();
}

// ---- the preview row ----

void GameController::SpawnNewBricks(std::function<void()> onComplete) {
    // Brings the preview in without a player's move, for a board that was loaded empty or emptied
    // by a booster. As with a move, the outcome is booked before it is played.
    NumberField board = BoardNumbers(field);
    std::vector<int> preview = PreviewNumbers();
    auto placement = std::make_shared<const ClassicRules::Placement>(Rules().PlacePreview(board, preview, world().random()));
    BookMove(board, preview, placement->score, placement->coins);
    PlayPlacement(placement, 0, work_.Take(), [this, onComplete] {
        // Kept input waits until `onComplete` has run, so a kept move starts from the board that
        // the callback saved.
        work_.ReleaseAll();
        if (onComplete) onComplete();
        ApplyKeptInput();
    });
}

void GameController::PlayPlacement(std::shared_ptr<const ClassicRules::Placement> placement, size_t index,
                                   WorkHolds::Hold hold, std::function<void()> onComplete) {
    // The row is exchanged once, before the first landing. Its numbers are already in the
    // placement, so destroying the old views loses nothing.
    if (index == 0) {
        for (auto& b : nextBricks)
            if (b) b->Destroy();
        SpawnNextBricks(&placement->newPreview);
    }
    // Ends the chain: with three landings, indexes 0 to 2 play and index 3 arrives here. A
    // placement without landings ends at index 0, after the row was exchanged. The hold is
    // released before the callback, which may go on to apply new input.
    if (index >= placement->landings.size()) {
        hold.reset();
        if (onComplete) onComplete();
        return;
    }
    const ClassicRules::Landing& landing = placement->landings[index];
    NumberedBrick* brick = SpawnBrick(landing.cell, landing.number);
    PlaySound(SoundId::Landing);
    // The next landing starts from the callback of this one's merges. The rules chose its cell on
    // the board those merges leave, so playing landings side by side could put a brick on a cell
    // that is still occupied.
    brick->DoLandingAnimation([this, placement, index, hold, onComplete] {
        PlayMerges(placement->landings[index].merges, [this, placement, index, hold, onComplete] {
            PlayPlacement(placement, index + 1, hold, onComplete);
        });
    });
}

// ---- merging ----

void GameController::Merge(std::vector<Coords> toMerge, bool continuous, std::function<void()> onComplete) {
    // The chain is worked out on a copy of the numbers; the bricks follow when PlayMerges plays
    // it.
    NumberField board = BoardNumbers(field);
    PlayMerges(Rules().merge.Merge(board, std::move(toMerge), continuous, world().random()), std::move(onComplete));
}

void GameController::PlayMerges(const MergeChain& chain, std::function<void()> onComplete) {
    player_.colorIndex = &GameController::GetColorIndex;
    // For a move or a placement BookMove has already added the whole gain, so the player must not
    // add it a second time.
    player_.scoreBooked = true;
    player_.coinVfx = coinVfx;
    // The callback owns a work hold for the length of the chain and gives it back before
    // `onComplete` runs.
    player_.Play(chain, [hold = work_.Take(), onComplete]() mutable {
        hold.reset();
        if (onComplete) onComplete();
    });
}

bool GameController::IsFieldEmpty() const {
    for (int x = 0; x < bricksCount.x; ++x)
        for (int y = 0; y < bricksCount.y; ++y)
            if (field.At(x, y)) return false;
    return true;
}

// ---- saving and the frame's callbacks ----

void GameController::SaveGame() {
    // Reads the views, which lag behind the booked record while a move plays. Call it once they
    // have caught up, or a half-played board replaces the booked one.
    gameState->SetField(StoredNumbers(BoardNumbers(field)));
    gameState->SetNextBricks(PreviewNumbers());
    UserProgress::Current().SaveGameState(GameId());
}

void GameController::OnBoostersComplete() {
    // The booster took its own snapshot before it ran; a second one here would be a copy of it, and
    // an undo would then restore nothing.
    SaveGame();
    // A booster can remove the last brick, and the player would then have nothing to move.
    if (IsFieldEmpty()) SpawnNewBricks([this] { SaveGame(); });
}

void GameController::OnLastChanceCompleted() {
    // Lowered before saving, since LoadGame turns down a state marked as game over.
    gameState->SetIsGameOver(false);
    gameState->ClearSave();
    SaveGame();
}

void GameController::OnClearGame() {
    for (auto& b : nextBricks)
        if (b) b->Destroy();
    nextBricks.clear();
    // The undo booster may come while bricks land or merge: their chain went with the bricks and will
    // never finish, so it must not keep blocking the rebuilt board.
    player_.Cancel();
    work_.ReleaseAll();
    journey_.ReleaseAll();
    // Kept taps were meant for the board being removed, so they must not act on the rebuilt one.
    keptSelection_ = nullptr;
    keptTarget_.reset();
}

void GameController::PlaySound(SoundId id) {
    if (soundCollection) soundCollection->Play(id);
}

// ---- the hexagonal board ----

std::vector<Coords> HexagonalAdjacentCoords(Coords c, int width, int height) {
    std::vector<Coords> result = DefaultAdjacentCoords(c, width, height);
    // Odd columns sit half a cell further along y, so the two extra neighbours lie at y − 1 for an
    // even column and y + 1 for an odd one. Cell (2, 3) gains (1, 2) and (3, 2); cell (3, 3) gains
    // (2, 4) and (4, 4). This has to agree with the shift in GetBrickPosition.
    int dy = c.x % 2 == 0 ? -1 : 1;
    for (Coords n : {Coords{c.x - 1, c.y + dy}, Coords{c.x + 1, c.y + dy}})
        if (n.x >= 0 && n.x < width && n.y >= 0 && n.y < height) result.push_back(n);
    return result;
}

std::vector<Coords> GameControllerHexagonal::GetAdjacentCoords(Coords c) {
    return HexagonalAdjacentCoords(c, field.width(), field.height());
}

Vec2 GameControllerHexagonal::CellViewSize() {
    Vec2 size = fieldTransform ? fieldTransform->size() : Vec2{0, 0};
    // The extra half row makes room for the shifted columns: with 8 rows the height is divided by
    // 8.5.
    return {size.x / (float)bricksCount.x, size.y / ((float)bricksCount.y + 0.5f)};
}

Vec2 GameControllerHexagonal::GetBrickPosition(Vec2 coords) {
    Vec2 cell = CellViewSize();
    Vec2 pivot = BrickTemplatePivot();
    float y = coords.y;
    // The column arrives as a float, so it is rounded before the parity test. Cell (3, 2) is
    // placed at row 2.5, cell (2, 2) at row 2.
    if (std::lround(coords.x) % 2 != 0) y += 0.5f;
    return {coords.x * cell.x + cell.x * pivot.x, y * cell.y + cell.y * pivot.y};
}

// ---- the warning ----

void NoPathWarning::OnEnable() {
    // Being enabled again while still connected must not add a second listener, which would show
    // the warning twice.
    if (noPath_.Connected() || !gameController) return;
    noPath_ = gameController->NoPath.Listen([this](Coords cell) { Warn(cell); });
}

void NoPathWarning::Warn(Coords cell) {
    if (popups) popups->ShowLabel(Vec2(cell), "No path");
    View* field = gameController->fieldTransform;
    View* tile = field ? field->Find(BaseGameController::CellViewName(cell)) : nullptr;
    // Without a cell view there is nothing to shake, but the label has already been shown.
    if (!tile) return;
    // A swing that dies away, played on the animation offset, so the cell's place is never touched.
    StartSequence(MoveHelper::DoPassingInterpolation(
        kShakeTime,
        [tile = Ref<View>(tile)](float f) {
            // The cell view may be destroyed during the shake; returning false ends it.
            if (!tile) return false;
            // Stopped under a panel, the cell stands still at once rather than frozen mid-swing.
            const bool stopped = MoveHelper::GameTimeStopped();
            // Three full sine swings while `f` runs from 0 to 1, with the width shrinking by 1 −
            // f. At f = 0.25 the sine is −1 and the offset is −0.75 * kShakeWidth. At the end the
            // offset is set to exactly 0, so no rounding remainder stays behind.
            tile->animOffset.x = f >= 1 || stopped ? 0 : kShakeWidth * (1 - f) * std::sin(f * 6.2831853f * 3);
            return !stopped;
        },
        nullptr));
}

}  // namespace septet
