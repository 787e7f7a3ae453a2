#include "games/classic/game_controller.h"

#include <algorithm>
#include <cmath>

#include "framework/board/wave_algorithm.h"
#include "framework/state/user_progress.h"
#include "platform/checked_math.h"
#include "platform/world.h"
#include "presentation/sound/sound_collection.h"

namespace septet {

namespace {
auto HoldsNumber(int number) {
    return [number](const Ref<NumberedBrick>& b) { return b && b->Number() == number; };
}
bool IsEmptyCell(const Ref<NumberedBrick>& b) { return !b; }
}  // namespace

// The shared bookkeeping of one merge pass: the cells it collapsed and the groups still animating.
struct GameController::MergePass {
    std::vector<Coords> newCoords;
    int pending = 0;
    bool continuous = true;
    std::function<void()> onComplete;
};

// ---- board creation and start ----

Vec2 GameController::CellViewSize() { return GetBrickSize(); }

void GameController::CreateCellViews() {
    for (int x = 0; x < bricksCount.x; ++x)
        for (int y = 0; y < bricksCount.y; ++y) SpawnEmptyBrick({x, y});
}

void GameController::StartGame() {
    if (LoadGame()) return;
    gameState->SetScore(0);
    gameState->SetIsGameOver(false);
    SpawnStartingBricks();
    SpawnNextBricks(nullptr);
    SetStartBoosters();
    SaveGame();
}

bool GameController::LoadGame() {
    if (!gameState || gameState->IsGameOver()) return false;
    std::vector<int> stored = gameState->GetField();
    if (stored.empty() || (int)stored.size() != bricksCount.x * bricksCount.y) return false;
    for (int x = 0; x < bricksCount.x; ++x)
        for (int y = 0; y < bricksCount.y; ++y) {
            int value = stored[(size_t)(x * bricksCount.y + y)];
            if (value > 0) SpawnBrick({x, y}, value);
        }
    std::vector<int> preview = gameState->GetNextBricks();
    SpawnNextBricks(&preview);
    if (IsFieldEmpty()) SpawnNewBricks([this] { SaveGame(); });
    return true;
}

void GameController::SpawnStartingBricks() {
    std::vector<Coords> cells;
    for (int x = 0; x < bricksCount.x; ++x)
        for (int y = 0; y < bricksCount.y; ++y) cells.push_back({x, y});
    for (int power = 1; power <= 5 && !cells.empty(); ++power) {
        int index = world().random().Range(0, (int)cells.size());
        SpawnBrick(cells[(size_t)index], 1 << power);
        cells.erase(cells.begin() + index);
    }
}

int GameController::GetRandomNumber() { return 1 << world().random().Range(0, 4); }

int GameController::GetColorIndex(int number) {
    if (number <= 1) return 0;
    return (int)std::lround(std::log2((double)number));
}

NumberedBrick* GameController::CreateNumberedBrick(View* parent, int number) {
    View* v = world().Instantiate(brickTemplate, parent);
    auto* brick = v->Get<NumberedBrick>();
    if (!brick) throw std::invalid_argument("Brick template \"" + brickTemplate + "\" has no NumberedBrick");
    brick->SetNumber(number);
    brick->SetColorIndex(GetColorIndex(number));
    return brick;
}

void GameController::SpawnNextBricks(const std::vector<int>* values) {
    nextBricks.assign((size_t)std::max(nextBricksCount, 0), nullptr);
    for (int i = 0; i < nextBricksCount; ++i) {
        int number = values && i < (int)values->size() ? (*values)[(size_t)i] : GetRandomNumber();
        NumberedBrick* brick = CreateNumberedBrick(nextBricksParent ? nextBricksParent : fieldTransform, number);
        View& v = brick->view();
        Vec2 cell = CellViewSize();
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
    View* v = world().Instantiate(emptyCellTemplate, fieldTransform);
    auto* brick = v->Get<Brick>();
    if (!brick) throw std::invalid_argument("Cell template \"" + emptyCellTemplate + "\" has no Brick");
    v->anchorMin = v->anchorMax = {0, 0};
    v->sizeDelta = CellViewSize();
    v->anchoredPosition = GetBrickPosition(Vec2(coords));
    char name[32];
    std::snprintf(name, sizeof name, "Cell_%d_%d", coords.x, coords.y);
    v->name = name;
    brick->PointerClick.Subscribe([this, coords](Brick* b) { OnEmptyBrickClick(b, coords); });
    return brick;
}

// ---- the player's moves ----

void GameController::OnNumberedBrickClick(Brick* brick) {
    if (isBoosterSelected) {
        OnHighlightedTargetClick(BoosterTarget(brick));
        return;
    }
    if (isAnimating || currentBrick.get() == brick) return;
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
    if (isAnimating || !currentBrick) return;
    if (field[target]) return;

    SaveGameState();
    currentBrick->DoStopBlinking();
    std::vector<Coords> path = WaveAlgorithm::GetPath(
        field, currentBrickCoords, target, [this](Coords c) { return GetAdjacentCoords(c); }, IsEmptyCell);
    if (path.size() < 2) {
        currentBrick = nullptr;
        NoPath.Raise();
        return;
    }

    Ref<NumberedBrick> moving = currentBrick;
    field[currentBrickCoords] = nullptr;
    field[target] = moving;
    std::vector<Vec2> positions;
    for (Coords c : path) positions.push_back(GetBrickPosition(Vec2(c)));
    currentBrick = nullptr;
    moving->DoLocalPath(positions, [this, target, moving] {
        if (!moving) return;
        std::vector<Coords> area = WaveAlgorithm::GetArea(
            field, target, [this](Coords c) { return GetAdjacentCoords(c); }, HoldsNumber(moving->Number()));
        if ((int)area.size() < bricksToMerge) {
            SpawnNewBricks([this] {
                SaveGame();
                CheckGameOver();
            });
        } else {
            Merge(target, true, [this] { SaveGame(); });
        }
    });
}

void GameController::CheckGameOver() {
    for (int x = 0; x < bricksCount.x; ++x)
        for (int y = 0; y < bricksCount.y; ++y)
            if (!field.At(x, y)) return;
    isAnimating = true;
    gameState->SetIsGameOver(true);
    UserProgress::Current().SaveGameState(GameId());
    OnGameOver();
}

// ---- the preview row ----

void GameController::SpawnNewBricks(std::function<void()> onComplete) {
    isAnimating = true;
    std::deque<int> numbers;
    for (auto& b : nextBricks) {
        if (!b) continue;
        numbers.push_back(b->Number());
        b->Destroy();
    }
    SpawnNextBricks(nullptr);
    SpawnNewBricks(std::move(numbers), [this, onComplete] {
        isAnimating = false;
        SaveGame();
        if (onComplete) onComplete();
    });
}

std::vector<Coords> GameController::EmptyCells() const {
    std::vector<Coords> cells;
    for (int x = 0; x < bricksCount.x; ++x)
        for (int y = 0; y < bricksCount.y; ++y)
            if (!field.At(x, y)) cells.push_back({x, y});
    return cells;
}

void GameController::SpawnNewBricks(std::deque<int> numbers, std::function<void()> onComplete) {
    std::vector<Coords> empty = EmptyCells();
    if (numbers.empty() || empty.empty()) {
        if (onComplete) onComplete();
        return;
    }
    Coords cell = empty[(size_t)world().random().Range(0, (int)empty.size())];
    int number = numbers.front();
    numbers.pop_front();
    NumberedBrick* brick = SpawnBrick(cell, number);
    PlaySound(SoundId::Landing);
    brick->DoLandingAnimation([this, cell, numbers, onComplete] {
        Merge(cell, true, [this, numbers, onComplete] {
            // A landing that merged nothing ends its pass with isAnimating cleared; the placement is
            // not over yet, so input stays blocked until the last preview brick has landed.
            isAnimating = true;
            SpawnNewBricks(numbers, onComplete);
        });
    });
}

// ---- merging ----

void GameController::Merge(Coords toMerge, bool continuous, std::function<void()> onComplete) {
    Merge(std::vector<Coords>{toMerge}, continuous, std::move(onComplete));
}

void GameController::Merge(std::vector<Coords> toMerge, bool continuous, std::function<void()> onComplete) {
    isAnimating = true;
    auto pass = std::make_shared<MergePass>();
    pass->continuous = continuous;
    pass->onComplete = std::move(onComplete);
    auto adjacent = [this](Coords c) { return GetAdjacentCoords(c); };

    for (Coords c : toMerge) {
        if (!field.Contains(c) || !field[c]) continue;
        Ref<NumberedBrick> mergeBrick = field[c];
        auto sameNumber = HoldsNumber(mergeBrick->Number());
        std::vector<Coords> area = WaveAlgorithm::GetArea(field, c, adjacent, sameNumber);
        if ((int)area.size() < bricksToMerge) continue;
        pass->newCoords.insert(pass->newCoords.end(), area.begin(), area.end());

        auto paths = std::make_shared<std::vector<BrickPath>>();
        for (Coords a : area) {
            if (a == c) continue;
            std::vector<Coords> path = WaveAlgorithm::GetPath(field, a, c, adjacent, sameNumber);
            if (!path.empty()) path.erase(path.begin());
            paths->push_back({field[a], std::move(path)});
        }
        for (Coords a : area)
            if (a != c) field[a] = nullptr;

        pass->pending++;
        AnimateMerge(paths, [this, pass, mergeBrick] { OnGroupFinished(pass, mergeBrick); });
    }

    if (pass->newCoords.empty()) {
        isAnimating = false;
        if (pass->onComplete) pass->onComplete();
    }
}

void GameController::OnGroupFinished(const std::shared_ptr<MergePass>& pass, Ref<NumberedBrick> mergeBrick) {
    if (--pass->pending > 0) return;
    if (!mergeBrick) return;
    PlaySound(SoundId::Merging);
    int number = SaturatingMul(mergeBrick->Number(), bricksToMerge);
    mergeBrick->SetNumber(number);
    mergeBrick->SetColorIndex(GetColorIndex(number));
    mergeBrick->view().SetAsLastSibling();
    mergeBrick->DoMergingAnimation([this, pass, mergeBrick] { OnMergingFinished(pass, mergeBrick); });
    gameState->SetScore(SaturatingAdd(gameState->Score(), number));
}

void GameController::OnMergingFinished(const std::shared_ptr<MergePass>& pass, Ref<NumberedBrick> mergeBrick) {
    if (mergeBrick) PayCoinChance(*mergeBrick);
    Normalize([this, pass](std::vector<Coords> moved) {
        pass->newCoords.insert(pass->newCoords.end(), moved.begin(), moved.end());
        if (pass->continuous) {
            Merge(pass->newCoords, true, pass->onComplete);
        } else {
            isAnimating = false;
            if (pass->onComplete) pass->onComplete();
        }
    });
}

void GameController::PayCoinChance(NumberedBrick& mergeBrick) {
    if (world().random().Range(0.0f, 1.0f) >= coinProbability) return;
    UserProgress& progress = UserProgress::Current();
    progress.SetCoins(SaturatingAdd(progress.Coins(), 1));
    View* container = fieldTransform && fieldTransform->parent() ? fieldTransform->parent() : &view();
    if (!world().HasTemplate(coinVfx)) return;
    View* vfx = world().Instantiate(coinVfx, container);
    vfx->SetPosition(mergeBrick.view().position().xy());
    world().Destroy(vfx, 1.5f);
}

void GameController::Normalize(std::function<void(std::vector<Coords>)> onComplete) {
    if (onComplete) onComplete({});
}

void GameController::AnimateMerge(std::shared_ptr<std::vector<BrickPath>> brickPaths, std::function<void()> onComplete) {
    auto& paths = *brickPaths;
    std::stable_sort(paths.begin(), paths.end(),
                     [](const BrickPath& a, const BrickPath& b) { return a.path.size() > b.path.size(); });
    size_t longest = paths.empty() ? 0 : paths.front().path.size();
    if (longest == 0) {
        for (auto& p : paths)
            if (p.brick) p.brick->Destroy();
        if (onComplete) onComplete();
        return;
    }
    // Count the moves of this step first: a move may finish before the next one starts.
    std::vector<std::pair<Ref<NumberedBrick>, Coords>> moves;
    for (auto& p : paths) {
        if (p.path.size() != longest) break;
        moves.push_back({p.brick, p.path.front()});
        p.path.erase(p.path.begin());
    }
    auto remaining = std::make_shared<int>((int)moves.size());
    auto next = [this, brickPaths, onComplete, remaining] {
        if (--*remaining == 0) AnimateMerge(brickPaths, onComplete);
    };
    for (auto& [brick, cell] : moves) {
        if (brick) brick->DoLocalMove(GetBrickPosition(Vec2(cell)), next);
        else next();  // a brick that vanished still counts as arrived
    }
}

bool GameController::IsFieldEmpty() const {
    for (int x = 0; x < bricksCount.x; ++x)
        for (int y = 0; y < bricksCount.y; ++y)
            if (field.At(x, y)) return false;
    return true;
}

// ---- saving and the frame's callbacks ----

void GameController::SaveGame() {
    std::vector<int> cells((size_t)(bricksCount.x * bricksCount.y), 0);
    for (int x = 0; x < bricksCount.x; ++x)
        for (int y = 0; y < bricksCount.y; ++y)
            if (NumberedBrick* b = field.At(x, y).get()) cells[(size_t)(x * bricksCount.y + y)] = b->Number();
    std::vector<int> preview;
    for (auto& b : nextBricks)
        if (b) preview.push_back(b->Number());
    gameState->SetField(cells);
    gameState->SetNextBricks(preview);
    UserProgress::Current().SaveGameState(GameId());
}

void GameController::OnBoostersComplete() {
    if (IsFieldEmpty()) {
        SaveGameState();
        SpawnNewBricks([this] { SaveGame(); });
    }
    SaveGame();
}

void GameController::OnLastChanceCompleted() {
    isAnimating = false;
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
    isAnimating = false;
}

void GameController::PlaySound(SoundId id) {
    if (soundCollection) soundCollection->Play(id);
}

// ---- the hexagonal board ----

std::vector<Coords> GameControllerHexagonal::GetAdjacentCoords(Coords c) {
    std::vector<Coords> result = GameController::GetAdjacentCoords(c);
    int dy = c.x % 2 == 0 ? -1 : 1;
    for (Coords n : {Coords{c.x - 1, c.y + dy}, Coords{c.x + 1, c.y + dy}})
        if (field.Contains(n)) result.push_back(n);
    return result;
}

Vec2 GameControllerHexagonal::CellViewSize() {
    Vec2 size = fieldTransform ? fieldTransform->size() : Vec2{0, 0};
    return {size.x / (float)bricksCount.x, size.y / ((float)bricksCount.y + 0.5f)};
}

Vec2 GameControllerHexagonal::GetBrickPosition(Vec2 coords) {
    Vec2 cell = CellViewSize();
    Vec2 pivot = BrickTemplatePivot();
    float y = coords.y;
    if (std::lround(coords.x) % 2 != 0) y += 0.5f;
    return {coords.x * cell.x + cell.x * pivot.x, y * cell.y + cell.y * pivot.y};
}

// ---- the warning ----

void NoPathWarning::OnEnable() {
    if (noPath_.Connected() || !gameController) return;
    noPath_ = gameController->NoPath.Listen([this] {
        if (auto* animator = view().Get<Animator>()) animator->SetTrigger("Play");
    });
}

}  // namespace septet
