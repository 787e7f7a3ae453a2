/*
 * Runs the falling game on its views. A sequence adds up game time and steps the controlled brick
 * down; when it can go no further, the rules settle the landing on a number copy of the field, and
 * the squash, merges and falls are played back before NextBrick spawns, saves and restarts the
 * descent. The controlled brick is kept in currentBrick and currentBrickCoords, outside field,
 * until it lands. Holds from work_ span each playback, and a hold from descent_ keeps a second
 * descent from starting.
 */
#include "games/falling/game_controller_2048_bricks.h"

#include <algorithm>
#include <cstdio>
#include <stdexcept>

#include "framework/boosters/booster_operations.h"
#include "framework/kit/falling_input.h"
#include "framework/state/user_progress.h"
#include "platform/world.h"
#include "presentation/sound/sound_collection.h"

namespace septet {

// Built anew for each use, so a changed coinProbability counts from the next landing. The
// neighbour callback captures this board, so the result must not outlive it.
FallingRules GameController_2048Bricks::Rules() {
    FallingRules rules([this](Coords c) { return GetAdjacentCoords(c); });
    rules.merge.coinProbability = coinProbability;
    return rules;
}

int GameController_2048Bricks::GetRandomNumber() { return FallingRules::GetRandomNumber(world().random()); }

// ---- board creation and start ----

void GameController_2048Bricks::Awake() {
    InputController& input = InputController::Of(world());
    Listen(input.Left, [this] { OnLeft(); });
    Listen(input.Right, [this] { OnRight(); });
    Listen(input.Down, [this] { OnDown(); });
    Listen(input.Move, [this](int column) { OnTapMove(column); });
}

// The preview brick has to exist before a number is set on it, since SetNextNumber quietly returns
// without one.
void GameController_2048Bricks::CreateCellViews() {
    if (spawnColumns) SpawnColumns();
    SpawnNextBrick();
}

void GameController_2048Bricks::SpawnColumns() {
    if (!columnsParent || columnTemplate.empty()) return;
    const Vec2 size = fieldTransform->size();
    for (int i = 0; i < bricksCount.x; ++i) {
        View* strip = world().Instantiate(columnTemplate, columnsParent);
        strip->anchorMin = strip->anchorMax = {0, 0};
        strip->pivot = {0.5f, 0.5f};
        // The x comes from the field's own coordinates and the anchor is the parent's lower left
        // corner, so columnsParent has to line up with the field.
        strip->anchoredPosition = {GetBrickPosition(Vec2(Coords{i, 0})).x, size.y / 2};
        strip->sizeDelta = {size.x / (float)bricksCount.x, size.y};
        strip->alpha = i % 2 == 0 ? 0.2f : 0.55f;
        char name[32];
        std::snprintf(name, sizeof name, "Column_%d", i);
        strip->name = name;
    }
}

void GameController_2048Bricks::SpawnNextBrick() {
    View* parent = nextBrickPoint ? nextBrickPoint : fieldTransform;
    View* v = world().Instantiate(brickTemplate, parent);
    auto* brick = v->Get<NumberedBrick>();
    if (!brick) throw std::invalid_argument("Brick template \"" + brickTemplate + "\" has no NumberedBrick");
    v->anchorMin = v->anchorMax = {0.5f, 0.5f};
    v->anchoredPosition = {0, 0};
    const Vec2 cell = GetBrickSize();
    // The preview is square and no taller than its holder: a cell 100 wide in a holder 80 high
    // gives a side of 80.
    const float side = nextBrickPoint ? std::min(nextBrickPoint->size().y, cell.x) : cell.x;
    v->sizeDelta = {side, side};
    v->name = "NextBrick";
    if (brick->sprite) brick->sprite->raycastTarget = false;
    nextBrick = brick;
}

void GameController_2048Bricks::SetNextNumber(int number) {
    if (!nextBrick) return;
    nextBrick->SetNumber(number);
    nextBrick->SetColorIndex(GetColorIndex(number));
}

void GameController_2048Bricks::StartGame() {
    currentBrickCoords = SpawnCell();
    gameState->SetCurrentBrickCoords(currentBrickCoords);
    // Every start of the board, the rebuild after an undo included, begins without undo history.
    gameState->ClearSave();
    isFalling = false;
    timeSinceMoveDown = 0;
    // A false result means a new game. LoadGame makes its checks before it spawns the first brick,
    // so a refused load leaves no bricks behind.
    if (!LoadGame()) {
        gameState->SetScore(0);
        gameState->SetIsGameOver(false);
        NumberField board(bricksCount.x, bricksCount.y);
        const int current = FallingRules::SpawnStartingBricks(board, world().random());
        for (int x = 0; x < bricksCount.x; ++x)
            for (int y = 0; y < bricksCount.y; ++y)
                if (int n = board.At(x, y)) field.At(x, y) = SpawnBrick({x, y}, n);
        // Kept out of field on purpose: the rules would take a brick in its own cell for an
        // obstacle.
        currentBrick = SpawnBrick(currentBrickCoords, current);
        SetNextNumber(GetRandomNumber());
        SetStartBoosters();
        SaveGame();
    }
    KeepDescending();
}

bool GameController_2048Bricks::LoadGame() {
    if (!gameState || gameState->IsGameOver()) return false;
    NumberField stored;
    if (gameState->field.empty() || !ReadStoredNumbers(gameState->field, bricksCount, stored)) return false;
    currentBrickCoords = gameState->CurrentBrickCoords();
    // A stored board whose spawn cell is taken is a lost game that was not marked as one.
    if (!stored.Contains(currentBrickCoords) || stored[currentBrickCoords] != 0) return false;
    for (int x = 0; x < bricksCount.x; ++x)
        for (int y = 0; y < bricksCount.y; ++y)
            if (int value = stored.At(x, y); value > 0) field.At(x, y) = SpawnBrick({x, y}, value);
    const int current = gameState->CurrentBrick();
    // A stored number the game cannot make, such as 0 or 6, is replaced by a random one instead of
    // refusing the whole board.
    currentBrick = SpawnBrick(currentBrickCoords, FallingRules::IsBrickNumber(current) ? current : GetRandomNumber());
    const int next = gameState->NextBrick();
    SetNextNumber(FallingRules::IsBrickNumber(next) ? next : GetRandomNumber());
    return true;
}

// Makes the view and its click handler but does not enter the brick in field; the caller decides
// whether it is a board brick or the controlled one.
NumberedBrick* GameController_2048Bricks::SpawnBrick(Coords coords, int number) {
    NumberedBrick* brick = InstantiateBrick(coords, number, GetColorIndex(number));
    // Board bricks let the pointer through to the column strips behind them, except while a booster
    // waits for a brick.
    if (brick->sprite) brick->sprite->raycastTarget = isBoosterSelected;
    // The handler keeps a Ref and tests it, so a click that arrives after the brick is gone does
    // nothing.
    Ref<NumberedBrick> self(brick);
    brick->PointerClick.Subscribe([this, self](Brick*) {
        if (self) OnHighlightedTargetClick(BoosterTarget(self.get()));
    });
    return brick;
}

// Asking for the brick spawns a random one when none is controlled; code that just wants to know
// tests currentBrick instead.
NumberedBrick* GameController_2048Bricks::CurrentBrick() {
    if (!currentBrick) currentBrick = SpawnBrick(currentBrickCoords, GetRandomNumber());
    return currentBrick.get();
}

// ---- descent ----

bool GameController_2048Bricks::MayDescend() const {
    // The speed tests also guard the divisions by speed and fallSpeed in Descend.
    return currentBrick && !isAnimating && !isBoosterSelected && speed > 0 && fallSpeed > 0;
}

// Can be called at any time and any number of times: it does nothing while a descent runs or may
// not run. Code that ends a pause calls it.
void GameController_2048Bricks::KeepDescending() {
    if (descent_.Any() || !MayDescend()) return;
    StartSequence(Descend());
}

Sequence GameController_2048Bricks::Descend() {
    // Held for as long as this sequence lives, also when it is stopped from outside.
    WorkHolds::Hold running = descent_.Take();
    while (MayDescend()) {
        co_await NextGameFrame{};
        // Tested again because a booster, a landing or a cleared board may have come during the
        // awaited frame.
        if (!MayDescend()) break;
        timeSinceMoveDown += world().clock().deltaTime;
        // At most one step a frame; the remainder carries over.
        if (isFalling) {
            // At fallSpeed 25 a row takes 0.04 s, so a frame of 0.05 s moves one row and leaves
            // 0.01 s for the next.
            if (timeSinceMoveDown >= 1 / fallSpeed) {
                timeSinceMoveDown -= 1 / fallSpeed;
                MoveDown();
            }
        } else if (timeSinceMoveDown >= 1 / speed) {
            timeSinceMoveDown -= 1 / speed;
            MoveDown();
        }
    }
}

// A safety net: whatever ended the descent, it resumes on the first frame it may.
void GameController_2048Bricks::Update() { KeepDescending(); }

// Moves one row, or lands the brick when the cell below is taken or it is on the bottom row. The
// landing's result is fixed before any animation starts; the callbacks just play it.
void GameController_2048Bricks::MoveDown() {
    if (!currentBrick) return;
    NumberField board = BoardNumbers(field);
    if (FallingRules::CanDescend(board, currentBrickCoords)) {
        --currentBrickCoords.y;
        currentBrick->view().anchoredPosition = GetBrickPosition(Vec2(currentBrickCoords));
        return;
    }
    // The landing: decided now, played after the brick's squash.
    SaveGameState();
    const int next = nextBrick ? nextBrick->Number() : GetRandomNumber();
    auto landing = std::make_shared<const FallingRules::Landing>(
        Rules().Land(board, currentBrickCoords, currentBrick->Number(), next, world().random()));
    Ref<NumberedBrick> brick = currentBrick;
    // With no controlled brick the descent loop ends and moves are ignored until NextBrick
    // supplies a new one.
    currentBrick = nullptr;
    if (soundCollection) soundCollection->Play(SoundId::Landing);
    // The hold is taken before the squash starts and travels through the callbacks, so the landing
    // counts as work in play without a gap. If the brick is destroyed meanwhile, the rest of the
    // landing is dropped.
    brick->DoLandingAnimation([this, brick, landing, hold = work_.Take()]() mutable {
        if (!brick) return;
        // The brick must be in field before the merges play, because the chain refers to bricks by
        // their cells.
        field[landing->cell] = brick;
        PlayMerges(landing->merges, [this, landing, hold]() mutable {
            // Released first, so this landing no longer counts as work in play when NextBrick
            // tries to restart the descent.
            hold.reset();
            if (landing->gameOver) NextBrick(0, 0);
            else NextBrick(landing->newCurrent, landing->newNext);
        });
    });
}

// A current of 0 stands for a lost game, and a taken spawn cell is treated the same way. Otherwise
// the new brick and preview are in place before the save, so a reload resumes with both.
void GameController_2048Bricks::NextBrick(int current, int next) {
    isFalling = false;
    timeSinceMoveDown = 0;
    currentBrickCoords = SpawnCell();
    if (field[currentBrickCoords] || current == 0) {
        EndGame();
        return;
    }
    currentBrick = SpawnBrick(currentBrickCoords, current);
    SetNextNumber(next);
    SaveGame();
    KeepDescending();
}

// The flag and the final field go into the state before it is stored, and OnGameOver comes last,
// when the record is complete. LoadGame refuses a record marked this way.
void GameController_2048Bricks::EndGame() {
    gameState->SetIsGameOver(true);
    // The board as it ended, the brick that took the spawn cell included.
    gameState->SetField(StoredNumbers(BoardNumbers(field)));
    UserProgress::Current().SaveGameState(GameId());
    OnGameOver();
}

void GameController_2048Bricks::PlayMerges(const MergeChain& chain, std::function<void()> onComplete) {
    // The player is also used by Settle, so the merge settings are set on each play instead of
    // being assumed.
    player_.colorIndex = &GameController_2048Bricks::GetColorIndex;
    player_.coinVfx = coinVfx;
    player_.survivorToFront = false;
    player_.landFalls = true;
    player_.fallSound = true;
    player_.Play(chain, [hold = work_.Take(), onComplete]() mutable {
        hold.reset();
        if (onComplete) onComplete();
    });
}

// ---- input ----

void GameController_2048Bricks::OnLeft() {
    // At the left edge this asks for column -1, which ShiftTarget turns back into the brick's own
    // column, so nothing moves.
    if (!isAnimating && !isFalling && !isBoosterSelected) Move(currentBrickCoords.x - 1);
}

void GameController_2048Bricks::OnRight() {
    if (!isAnimating && !isFalling && !isBoosterSelected) Move(currentBrickCoords.x + 1);
}

void GameController_2048Bricks::OnDown() {
    if (isBoosterSelected) {
        // Down applies the undo booster, whose target is the game itself; with any other booster it
        // would spend the booster on nothing, so it waits for a brick.
        if (boosterType == BoosterType::Undo) {
            held_ = true;
            OnHighlightedTargetClick(BoosterTarget(this));
        }
        return;
    }
    if (isAnimating || isFalling || !currentBrick) return;
    isFalling = true;
    // The drop takes its first row at once instead of waiting out an interval; a brick that is
    // already resting lands on this very press.
    timeSinceMoveDown = 0;
    MoveDown();
}

void GameController_2048Bricks::OnTapMove(int column) {
    if (isBoosterSelected || isAnimating || isFalling || !currentBrick) return;
    // Unlike the arrow moves, a tap needs the whole way to be free. A blocked way gives back the
    // brick's own column, which Move ignores.
    Move(FallingRules::TapTarget(BoardNumbers(field), currentBrickCoords, column));
}

void GameController_2048Bricks::MoveHorizontally(int value) { Move(currentBrickCoords.x + value); }

void GameController_2048Bricks::Move(int column) {
    if (!currentBrick) return;
    const int target = FallingRules::ShiftTarget(BoardNumbers(field), currentBrickCoords, column);
    if (target == currentBrickCoords.x) return;
    // The descent timer is left alone, so shifting sideways does not delay the next row down.
    currentBrickCoords.x = target;
    currentBrick->view().anchoredPosition = GetBrickPosition(Vec2(currentBrickCoords));
}

// ---- saving ----

void GameController_2048Bricks::SaveGame() {
    gameState->SetField(StoredNumbers(BoardNumbers(field)));
    gameState->SetCurrentBrickCoords(currentBrickCoords);
    if (currentBrick) gameState->SetCurrentBrick(currentBrick->Number());
    if (nextBrick) gameState->SetNextBrick(nextBrick->Number());
    UserProgress::Current().SaveGameState(GameId());
}

// ---- boosters and the last chance ----

void GameController_2048Bricks::HighlightBoosterTarget(BoosterType type, bool active) {
    // Set before the highlighting: it stops the descent through MayDescend, and bricks spawned
    // meanwhile take the pointer.
    isBoosterSelected = active;
    boosterType = type;
    switch (type) {
        case BoosterType::ClearBrick:
        case BoosterType::ClearNumber:
        case BoosterType::Explosion:
        case BoosterType::ClearHorizontalLine:
        case BoosterType::ClearVerticalLine: HighlightBricks(active); break;
        case BoosterType::Undo: HighlightField(active); break;
        case BoosterType::RemoveFigure: break;
    }
    if (!active) KeepDescending();
}

void GameController_2048Bricks::HighlightField(bool active) {
    held_ = active;
    SetSortingOrder(fieldBackGround ? fieldBackGround : fieldTransform, active);
    if (!active) KeepDescending();
}

// Board bricks normally let taps through to the columns, so they must take the pointer while one
// has to be picked, and give it up afterwards.
void GameController_2048Bricks::HighlightBricks(bool active) {
    BaseGameController::HighlightBricks(active);
    SetBricksTakePointer(active);
}

void GameController_2048Bricks::SetBricksTakePointer(bool value) {
    for (int x = 0; x < bricksCount.x; ++x)
        for (int y = 0; y < bricksCount.y; ++y)
            if (NumberedBrick* brick = field.At(x, y).get(); brick && brick->sprite) brick->sprite->raycastTarget = value;
}

// Brings the board to rest after cells were cleared. Fallen bricks seed the merges: with (2,0)
// cleared under two bricks, those move to (2,0) and (2,1), and groups are sought from these two
// cells. The outcome is computed first, then falls and merges are played in that order.
void GameController_2048Bricks::Settle(std::function<void()> onComplete) {
    NumberField board = BoardNumbers(field);
    auto falls = std::make_shared<std::vector<GravityMove>>(Normalize(board));
    std::vector<Coords> moved;
    for (const GravityMove& m : *falls) moved.push_back(m.to);
    auto chain = std::make_shared<MergeChain>(Rules().merge.Merge(board, moved, true, world().random()));
    // One hold covers the falls and the merges together, so the board does not count as idle
    // between them.
    WorkHolds::Hold hold = work_.Take();
    player_.landFalls = true;
    player_.fallSound = true;
    player_.PlayFalls(*falls, [this, chain, hold, onComplete]() mutable {
        PlayMerges(*chain, [hold, onComplete]() mutable {
            hold.reset();
            if (onComplete) onComplete();
        });
    });
}

void GameController_2048Bricks::OnBoostersComplete() {
    Settle([this] {
        // Saved after settling, so the stored field holds the fallen and merged bricks, not the
        // gaps the booster left.
        SaveGame();
        KeepDescending();
    });
}

void GameController_2048Bricks::LastChance(const septet::LastChance& lastChance) {
    // The controlled brick becomes part of the board, where the clearing may take it.
    if (currentBrick && !field[currentBrickCoords]) field[currentBrickCoords] = currentBrick;
    // Left empty while the rows are cleared, which keeps the descent stopped until NextBrick runs.
    currentBrick = nullptr;
    if (lastChance.lastChanceType != LastChanceType::LinesHorizontal) {
        BaseGameController::LastChance(lastChance);
        return;
    }
    // Rows from the top, where a lost board is full.
    Ref<GameController_2048Bricks> self(this);
    // Clamped to between one row and the whole board. With height 8, a count of 3 starts at row 5,
    // 0 clears the top row, and 20 clears all 8.
    const int lines = std::max(1, std::min(lastChance.linesCount, bricksCount.y));
    ClearHorizontalLines::Execute(field, bricksCount.y - lines, lines, [self] {
        if (self) self->OnLastChanceCompleted();
    });
}

std::string GameController_2048Bricks::LastChanceDescription(const septet::LastChance& lastChance) const {
    if (lastChance.lastChanceType != LastChanceType::LinesHorizontal) return BaseGameController::LastChanceDescription(lastChance);
    // The same clamp as in LastChance, so the text names the number of rows that will go.
    const int lines = std::max(1, std::min(lastChance.linesCount, bricksCount.y));
    return lines == 1 ? "A video clears the top row" : "A video clears the top " + std::to_string(lines) + " rows";
}

void GameController_2048Bricks::OnLastChanceCompleted() {
    Settle([this] {
        // The lost mark is lifted before NextBrick, which either saves the game as running or
        // marks it lost again. The preview becomes the controlled brick and a fresh preview is
        // drawn.
        gameState->SetIsGameOver(false);
        gameState->ClearSave();
        const int next = nextBrick ? nextBrick->Number() : GetRandomNumber();
        // The clearing may have left the spawn cell taken: then the game is lost again, instead of a
        // second brick in that cell.
        NextBrick(next, GetRandomNumber());
    });
}

void GameController_2048Bricks::OnClearGame() {
    // The controlled brick is not in field, so it has to be destroyed here separately.
    if (currentBrick) currentBrick->Destroy();
    currentBrick = nullptr;
    // The undo booster may come while a landing plays: its chain went with the bricks.
    player_.Cancel();
    // Playback that was cut off may not reach the callbacks that give back its holds, so they are
    // all released here; otherwise the next game could start out busy.
    work_.ReleaseAll();
    held_ = false;
}

}  // namespace septet
