// The classic path-merge game: select a numbered brick, send it along a free path to an empty cell;
// a group of at least bricksToMerge equal numbers collapses into the arrival cell, otherwise the bricks
// of the preview row land on random empty cells. The game ends when the board is full.
//
// The rules run on plain numbers (ClassicRules); this board turns what a move did into the bricks'
// journeys, landings and merges.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "framework/board/base_game_controller.h"
#include "framework/board/merge_player.h"
#include "framework/board/score_popups.h"
#include "framework/board/work_holds.h"
#include "framework/state/game_state.h"
#include "games/classic/classic_rules.h"
#include "platform/event.h"

namespace septet {

enum class SoundId;

class GameController : public BaseGameControllerT<GameState> {
public:
    // Editor settings.
    int bricksToMerge = 4;
    int nextBricksCount = 3;
    std::string emptyCellTemplate;       // the clickable view made once per cell
    View* nextBricksParent = nullptr;    // the preview row; its layout places the bricks
    std::string coinVfx = "CoinVFX";

    // Raised with the clicked cell when the selected brick cannot reach it.
    Event<Coords> NoPath;

    // Runtime.
    Ref<NumberedBrick> currentBrick;
    Coords currentBrickCoords;
    std::vector<Ref<NumberedBrick>> nextBricks;
    // True while preview bricks are being placed, while a merge plays, and after game over; it blocks
    // the player's input. Derived from the work in play, never set by hand.
    DerivedFlag isAnimating{[this] { return work_.Any() || (gameState && gameState->IsGameOver()); }};

    // Board operations.
    void StartGame() override;
    void SaveGame() override;
    void OnLastChanceCompleted() override;
    void OnBoostersComplete() override;
    void OnClearGame() override;

    // The rules with this board's settings and neighbours.
    ClassicRules Rules();

    int GetRandomNumber();
    static int GetColorIndex(int number) { return ClassicRules::GetColorIndex(number); }
    bool LoadGame();
    NumberedBrick* SpawnBrick(Coords coords, int number);
    Brick* SpawnEmptyBrick(Coords coords);
    void SpawnNextBricks(const std::vector<int>* values);
    void OnNumberedBrickClick(Brick* brick);
    void OnEmptyBrickClick(Brick* brick, Coords coords);
    void CheckGameOver();
    // Brings the preview onto the board, then onComplete.
    void SpawnNewBricks(std::function<void()> onComplete);
    // Merges at the cells as a chain when continuous, then onComplete.
    void Merge(std::vector<Coords> toMerge, bool continuous, std::function<void()> onComplete);
    bool IsFieldEmpty() const;

    // The size of one cell view; the hexagonal board's rows are shorter.
    virtual Vec2 CellViewSize();

protected:
    void CreateCellViews() override;
    void PlaySound(SoundId id);

private:
    std::vector<int> PreviewNumbers() const;
    // Puts a decided move's end (board, preview, score, coins) into the records and the store at once.
    void BookMove(const NumberField& board, const std::vector<int>& preview, int scoreGain, int coins);
    void OnMoveSettled();
    // The selection and target tapped while the board was busy, now that it is free.
    void ApplyKeptInput();
    void PlayMerges(const MergeChain& chain, std::function<void()> onComplete);
    // Plays a placement the rules made: the fresh preview replaces the old one, whose bricks land one
    // by one, each playing its merges before the next comes.
    void PlayPlacement(std::shared_ptr<const ClassicRules::Placement> placement, size_t index,
                       WorkHolds::Hold hold, std::function<void()> onComplete);
    void PlayMove(std::shared_ptr<const ClassicRules::Move> move, Ref<NumberedBrick> moving);
    NumberedBrick* CreateNumberedBrick(View* parent, int number);

    MergePlayer player_{*this};
    // Placement and merges in play; the brick's journey is not among them (it blocks no selection).
    WorkHolds work_;
    WorkHolds journey_;
    Ref<NumberedBrick> keptSelection_;
    std::optional<Coords> keptTarget_;
};

// Odd columns sit half a cell higher than even ones; each cell has six neighbours.
class GameControllerHexagonal : public GameController {
public:
    GameControllerHexagonal() { destroyVfx = "DestroyVFX_Hex"; }
    std::vector<Coords> GetAdjacentCoords(Coords coords) override;
    Vec2 GetBrickPosition(Vec2 coords) override;
    Vec2 CellViewSize() override;
};

// The hexagonal board's neighbours without a board: the square four, then the two diagonals of the
// cell's offset column.
std::vector<Coords> HexagonalAdjacentCoords(Coords c, int width, int height);

// Answers a move with no path on the cell the player tapped: its tile shakes and "No path" rises over
// it. Both run in game time and take no input, so the next tap is a move like any other.
class NoPathWarning : public Behaviour {
public:
    static constexpr float kShakeTime = 0.3f;
    static constexpr float kShakeWidth = 12;  // reference px, the first swing

    GameController* gameController = nullptr;
    ScorePopups* popups = nullptr;

protected:
    void OnEnable() override;

private:
    void Warn(Coords cell);
    Subscription noPath_;
};

}  // namespace septet
