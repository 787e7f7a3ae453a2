// The classic path-merge game: select a numbered brick, send it along a free path to an empty cell;
// a group of at least bricksToMerge equal numbers collapses into the arrival cell, otherwise the bricks
// of the preview row land on random empty cells. The game ends when the board is full.
#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/board/base_game_controller.h"
#include "framework/state/game_state.h"
#include "platform/event.h"

namespace septet {

enum class SoundId;

class GameController : public BaseGameControllerT<GameState> {
public:
    // One brick travelling towards the merge cell; path holds the cells still ahead.
    struct BrickPath {
        Ref<NumberedBrick> brick;
        std::vector<Coords> path;
    };

    // Editor settings.
    int bricksToMerge = 4;
    int nextBricksCount = 3;
    std::string emptyCellTemplate;       // the clickable view made once per cell
    View* nextBricksParent = nullptr;    // the preview row; its layout places the bricks
    std::string coinVfx = "CoinVFX";

    // Raised when the selected brick cannot reach the clicked cell.
    Event<> NoPath;

    // Runtime.
    Ref<NumberedBrick> currentBrick;
    Coords currentBrickCoords;
    std::vector<Ref<NumberedBrick>> nextBricks;
    bool isAnimating = false;

    // Board operations.
    void StartGame() override;
    void SaveGame() override;
    void OnLastChanceCompleted() override;
    void OnBoostersComplete() override;
    void OnClearGame() override;

    int GetRandomNumber();
    static int GetColorIndex(int number);
    void SpawnStartingBricks();
    bool LoadGame();
    NumberedBrick* SpawnBrick(Coords coords, int number);
    Brick* SpawnEmptyBrick(Coords coords);
    void SpawnNextBricks(const std::vector<int>* values);
    void OnNumberedBrickClick(Brick* brick);
    void OnEmptyBrickClick(Brick* brick, Coords coords);
    void CheckGameOver();
    void SpawnNewBricks(std::function<void()> onComplete);
    void SpawnNewBricks(std::deque<int> numbers, std::function<void()> onComplete);
    void Merge(Coords toMerge, bool continuous, std::function<void()> onComplete);
    void Merge(std::vector<Coords> toMerge, bool continuous, std::function<void()> onComplete);
    void AnimateMerge(std::shared_ptr<std::vector<BrickPath>> brickPaths, std::function<void()> onComplete);
    // Settling after a merge. This game's bricks stay where they are, so nothing moves.
    virtual void Normalize(std::function<void(std::vector<Coords>)> onComplete);
    bool IsFieldEmpty() const;

    // The size of one cell view; the hexagonal board's rows are shorter.
    virtual Vec2 CellViewSize();

protected:
    void CreateCellViews() override;
    void PlaySound(SoundId id);

private:
    struct MergePass;
    void OnGroupFinished(const std::shared_ptr<MergePass>& pass, Ref<NumberedBrick> mergeBrick);
    void OnMergingFinished(const std::shared_ptr<MergePass>& pass, Ref<NumberedBrick> mergeBrick);
    void PayCoinChance(NumberedBrick& mergeBrick);
    NumberedBrick* CreateNumberedBrick(View* parent, int number);
    std::vector<Coords> EmptyCells() const;
};

// Odd columns sit half a cell higher than even ones; each cell has six neighbours.
class GameControllerHexagonal : public GameController {
public:
    GameControllerHexagonal() { destroyVfx = "DestroyVFX_Hex"; }
    std::vector<Coords> GetAdjacentCoords(Coords coords) override;
    Vec2 GetBrickPosition(Vec2 coords) override;
    Vec2 CellViewSize() override;
};

// Plays the "Play" trigger of its own view whenever its game reports a move with no path.
class NoPathWarning : public Behaviour {
public:
    GameController* gameController = nullptr;

protected:
    void OnEnable() override;

private:
    Subscription noPath_;
};

}  // namespace septet
