/*
 * Decides the whole outcome of a tap at once on a plain copy of the board's numbers, then plays it
 * on the bricks: the merges, the refill sliding in, and the game-over test. Each stage starts the
 * next from its callback, and work_ is held along the way so that isAnimating refuses further taps
 * until the end. Boosters and the last chance join the same path through Settle, which starts with
 * falls instead of merges. The board is saved as soon as the new bricks are in the field, while
 * they are still sliding.
 */
#include "games/get11/game_controller_get11.h"

#include <algorithm>
#include <climits>
#include <stdexcept>

#include "framework/state/user_progress.h"
#include "platform/world.h"

namespace septet {

Get11Rules GameController_Get11::Rules() {
    Get11Rules rules([this](Coords c) { return GetAdjacentCoords(c); });
    rules.merge.coinProbability = coinProbability;
    return rules;
}

int GameController_Get11::GetRandomNumber() {
    return Get11Rules::GetRandomNumber(BoardNumbers(field), world().random());
}

// ---- start ----

void GameController_Get11::CreateCellViews() {
    if (emptyCellTemplate.empty()) return;
    for (int x = 0; x < bricksCount.x; ++x)
        for (int y = 0; y < bricksCount.y; ++y) SpawnCellView(emptyCellTemplate, {x, y}, GetBrickSize());
}

void GameController_Get11::StartGame() {
    if (LoadGame()) return;
    gameState->SetScore(0);
    gameState->SetIsGameOver(false);
    NumberField board(bricksCount.x, bricksCount.y);
    Get11Rules::SpawnStartingBricks(board, world().random());
    for (int x = 0; x < bricksCount.x; ++x)
        for (int y = 0; y < bricksCount.y; ++y) SpawnBrick({x, y}, board.At(x, y));
    SetStartBoosters();
    SaveGame();
}

// Nothing is spawned until the stored board has been read, so a refused load leaves the field bare
// for StartGame to fill.
bool GameController_Get11::LoadGame() {
    if (!gameState || gameState->IsGameOver()) return false;
    NumberField stored;
    if (gameState->field.empty() || !ReadStoredNumbers(gameState->field, bricksCount, stored)) return false;
    bool holes = false;
    for (int x = 0; x < bricksCount.x; ++x)
        for (int y = 0; y < bricksCount.y; ++y) {
            if (int value = stored.At(x, y); value > 0) SpawnBrick({x, y}, value);
            else holes = true;
        }
    // The board is saved full; a stored board with holes (a session that ended between a booster and
    // its refill) is settled and refilled as a booster's end would.
    if (holes) Settle();
    return true;
}

NumberedBrick* GameController_Get11::SpawnBrick(Coords coords, int number) {
    NumberedBrick* brick = InstantiateBrick(coords, number, GetColorIndex(number));
    field[coords] = brick;
    brick->PointerClick.Subscribe([this](Brick* b) { OnClick(b); });
    return brick;
}

// ---- a tap ----

void GameController_Get11::OnClick(Brick* brick) {
    // A selected booster takes the click even while bricks are moving; the isAnimating test below
    // stops ordinary taps only.
    if (isBoosterSelected) {
        OnHighlightedTargetClick(BoosterTarget(brick));
        return;
    }
    if (isAnimating) return;
    Coords cell{-1, -1};
    // The cell is looked up by the brick's address because bricks change cells as they fall; one
    // that is no longer in the field is ignored.
    for (int x = 0; x < bricksCount.x && cell.x < 0; ++x)
        for (int y = 0; y < bricksCount.y; ++y)
            if (field.At(x, y).get() == brick) {
                cell = {x, y};
                break;
            }
    if (cell.x < 0) return;

    NumberField board = BoardNumbers(field);
    auto tap = std::make_shared<const Get11Rules::Tap>(Rules().TapAt(board, cell, world().random()));
    // Only a tap that merges can be undone: a lone brick changes nothing.
    if (tap->Merged()) SaveGameState();
    // PlayMerges drops its own hold before its completion runs and PlayRefill takes another later,
    // so this one covers the gap between them.
    WorkHolds::Hold hold = work_.Take();
    PlayMerges(tap->merges, [this, tap, hold] {
        PlayRefill(tap->refill, [this, hold]() mutable {
            hold.reset();
            CheckGameOver();
        });
    });
}

void GameController_Get11::PlayMerges(const MergeChain& chain, std::function<void()> onComplete) {
    player_.colorIndex = &GameController_Get11::GetColorIndex;
    player_.coinVfx = coinVfx;
    player_.landFalls = true;
    player_.Play(chain, [hold = work_.Take(), onComplete]() mutable {
        hold.reset();
        if (onComplete) onComplete();
    });
}

void GameController_Get11::PlayRefill(const std::vector<Get11Rules::Spawn>& refill, std::function<void()> onComplete) {
    if (refill.empty()) {
        if (onComplete) onComplete();
        SaveGame();
        return;
    }
    int lowest = INT_MAX;
    for (const auto& spawn : refill) lowest = std::min(lowest, spawn.cell.y);
    // With 5 rows and the lowest gap in row 3 the rise is 2: the brick for row 3 starts at row 5,
    // just above the top, and the one for row 4 at row 6.
    const int rise = bricksCount.y - lowest;
    // The count is shared because each brick's callback is its own copy of landed; the last one to
    // land runs the completion.
    auto pending = std::make_shared<int>((int)refill.size());
    auto landed = [pending, onComplete, hold = work_.Take()]() mutable {
        if (--*pending > 0) return;
        hold.reset();
        if (onComplete) onComplete();
    };
    for (const auto& spawn : refill) {
        NumberedBrick* brick = SpawnBrick(spawn.cell, spawn.number);
        brick->view().anchoredPosition = GetBrickPosition(Vec2(Coords{spawn.cell.x, spawn.cell.y + rise}));
        // The slide borrows moveDuration; the brick's own value is put back on arrival so that
        // later moves keep their pace.
        const float step = brick->moveDuration;
        brick->moveDuration = refillDuration;
        Ref<NumberedBrick> ref(brick);
        brick->DoLocalMove(GetBrickPosition(Vec2(spawn.cell)), [ref, step, landed]() mutable {
            if (!ref) return;
            ref->moveDuration = step;
            ref->DoLandingAnimation(landed);
        });
    }
    SaveGame();
}

void GameController_Get11::CheckGameOver() {
    if (Rules().HasMove(BoardNumbers(field))) return;
    gameState->SetIsGameOver(true);
    UserProgress::Current().SaveGameState(GameId());
    OnGameOver();
}

// ---- saving, boosters and the last chance ----

void GameController_Get11::SaveGame() {
    gameState->SetField(StoredNumbers(BoardNumbers(field)));
    UserProgress::Current().SaveGameState(GameId());
}

void GameController_Get11::Settle() {
    NumberField board = BoardNumbers(field);
    // Normalize settles the board as well as listing the moves, so it must run before Refill,
    // which then finds the gaps in their final places.
    auto falls = std::make_shared<std::vector<GravityMove>>(Normalize(board));
    auto refill = std::make_shared<std::vector<Get11Rules::Spawn>>(Get11Rules::Refill(board, world().random()));
    WorkHolds::Hold hold = work_.Take();
    player_.landFalls = true;
    player_.PlayFalls(*falls, [this, refill, hold]() mutable {
        PlayRefill(*refill, [this, hold]() mutable {
            hold.reset();
            SaveGame();
            CheckGameOver();
        });
    });
}

void GameController_Get11::OnBoostersComplete() { Settle(); }

void GameController_Get11::OnLastChanceCompleted() {
    // isAnimating stays set while the game is over, so taps would remain blocked without this.
    gameState->SetIsGameOver(false);
    gameState->ClearSave();
    Settle();
}

// The whole board rises above the blocker for every booster: its bricks are the targets.
void GameController_Get11::HighlightField(bool active) {
    SetSortingOrder(fieldTransform ? fieldTransform->parent() : nullptr, active);
}

void GameController_Get11::HighlightBricks(bool active) { HighlightField(active); }

void GameController_Get11::OnClearGame() {
    // The undo booster may come while bricks merge or slide in: their chain went with the bricks.
    player_.Cancel();
    // A hold left over from the cancelled playback would keep isAnimating set and block taps on
    // the restored board.
    work_.ReleaseAll();
}

}  // namespace septet
