// The Get 11 board: the board is always full of small numbers; a tap on a brick with equal neighbours
// collapses its group into the tapped brick, which goes up by one; the bricks above fall and new ones
// slide in from above. The game ends when no two equal numbers touch.
//
// The rules run on plain numbers (Get11Rules); this board turns what a tap did into the merge, the fall
// and the refill on screen.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/board/base_game_controller.h"
#include "framework/board/merge_player.h"
#include "framework/board/work_holds.h"
#include "framework/state/game_state.h"
#include "games/get11/get11_rules.h"

namespace septet {

class GameController_Get11 : public BaseGameControllerT<GameState> {
public:
    // Editor settings.
    std::string coinVfx = "CoinVFX";
    std::string emptyCellTemplate;  // the tile shown under each cell; may be empty
    float refillDuration = 0.3f;  // seconds the new bricks take to slide in

    // Runtime. Set while a merge, the fall, the refill or game over is in progress; blocks taps. Derived
    // from the work in play.
    DerivedFlag isAnimating{[this] { return work_.Any() || (gameState && gameState->IsGameOver()); }};

    // Board operations.
    void StartGame() override;
    void SaveGame() override;
    void OnLastChanceCompleted() override;
    void HighlightField(bool active) override;
    void HighlightBricks(bool active) override;
    void OnBoostersComplete() override;
    void OnClearGame() override;

    Get11Rules Rules();
    virtual bool LoadGame();
    int GetRandomNumber();
    static int GetColorIndex(int number) { return Get11Rules::GetColorIndex(number); }
    NumberedBrick* SpawnBrick(Coords coords, int number);
    void OnClick(Brick* brick);
    void CheckGameOver();

protected:
    void CreateCellViews() override;

private:
    // Gravity and the refill on the board as it stands (after a booster or a last chance), then save and
    // the game-over check.
    void Settle();
    // The new bricks slide in from above, all the same number of rows, and land; saved at once.
    void PlayRefill(const std::vector<Get11Rules::Spawn>& refill, std::function<void()> onComplete);
    void PlayMerges(const MergeChain& chain, std::function<void()> onComplete);

    MergePlayer player_{*this};
    WorkHolds work_;
};

}  // namespace septet
