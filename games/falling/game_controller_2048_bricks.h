// The falling bricks board: a numbered brick enters at the top of the middle column and descends at
// `speed` rows a second; the player shifts it (arrow keys, a tap on a column strip) or drops it (down,
// or the end of the tap), and it then falls at `fallSpeed`. Where it lands, the groups it completes
// merge, bricks fall into the emptied cells and merge again as a chain; then the preview's brick
// enters. The game is over when the spawn cell is taken.
//
// The rules run on plain numbers (FallingRules); this board turns what a landing did into the merges,
// the falls and the next brick on screen. Input comes from the world's InputController, fed by the
// input sources of the board's template.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "framework/board/base_game_controller.h"
#include "framework/board/merge_player.h"
#include "framework/board/work_holds.h"
#include "games/falling/falling_rules.h"
#include "games/falling/game_state_2048_bricks.h"
#include "platform/sequence.h"

namespace septet {

class GameController_2048Bricks : public BaseGameControllerT<GameState2048Bricks> {
public:
    // Editor settings.
    float speed = 1.5f;       // rows a second while descending
    float fallSpeed = 25;     // rows a second once dropped
    View* fieldBackGround = nullptr;  // raised above the blocker for the undo booster
    View* nextBrickPoint = nullptr;   // the preview brick is shown centred here
    View* columnsParent = nullptr;    // parent of the column strips, strip i its i-th child
    std::string columnTemplate;       // one column strip
    bool spawnColumns = true;
    std::string coinVfx = "CoinVFX";

    // Runtime.
    Ref<NumberedBrick> nextBrick;
    Ref<NumberedBrick> currentBrick;  // not in field while it descends
    Coords currentBrickCoords;
    float timeSinceMoveDown = 0;
    bool isFalling = false;
    // Landing, merging, the undo booster waiting for its target, or game over: freezes descent and input.
    DerivedFlag isAnimating{[this] { return work_.Any() || held_ || (gameState && gameState->IsGameOver()); }};

    bool IsAnimating() const { return isAnimating; }
    void SetIsAnimating(bool value) { held_ = value; }
    // The controlled brick, made at its cell with a random number when there is none.
    NumberedBrick* CurrentBrick();

    // Board operations.
    void StartGame() override;
    void SaveGame() override;
    void LastChance(const septet::LastChance& lastChance) override;
    std::string LastChanceDescription(const septet::LastChance& lastChance) const override;
    void OnLastChanceCompleted() override;
    void HighlightBoosterTarget(BoosterType type, bool active) override;
    void HighlightField(bool active) override;
    void HighlightBricks(bool active) override;
    void OnBoostersComplete() override;
    void OnClearGame() override;

    FallingRules Rules();
    virtual bool LoadGame();
    int GetRandomNumber();
    static int GetColorIndex(int number) { return FallingRules::GetColorIndex(number); }
    Coords SpawnCell() const { return {bricksCount.x / 2, bricksCount.y - 1}; }
    NumberedBrick* SpawnBrick(Coords coords, int number);

    // Input.
    void OnLeft();
    void OnRight();
    void OnDown();
    void OnTapMove(int column);
    void MoveHorizontally(int value);
    void Move(int column);
    // One row down, or the landing.
    void MoveDown();

protected:
    void Awake() override;
    void CreateCellViews() override;
    void Update() override;

private:
    void SpawnColumns();
    void SpawnNextBrick();
    void SetNextNumber(int number);
    // Creates the controlled brick at the spawn cell, or ends the game when the cell is taken.
    void NextBrick(int current, int next);
    void EndGame();
    void PlayMerges(const MergeChain& chain, std::function<void()> onComplete);
    // Gravity and the merges it makes, on the board as it stands, then onComplete.
    void Settle(std::function<void()> onComplete);
    // The descent runs as a per-frame sequence only while the brick may descend, so a board waiting for
    // a booster target, a landing or a last chance keeps nothing running.
    bool MayDescend() const;
    void KeepDescending();
    Sequence Descend();
    void SetBricksTakePointer(bool value);

    MergePlayer player_{*this};
    WorkHolds work_;
    bool held_ = false;
    WorkHolds descent_;
};

}  // namespace septet
