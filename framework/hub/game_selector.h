// The hub: shows one game board at a time and pages through the games. It builds the current game's
// board from its preset, names it with the game id and remembers it as the current game, covers a
// locked game with its price and buy control, builds the booster bar, switches the board between its
// display sizes, and connects the board's game over to the game-over panel and a granted last chance
// back to the board.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "framework/hub/game_preset.h"
#include "platform/object.h"
#include "platform/view.h"
#include "platform/widgets.h"

namespace septet {

class BaseGameController;
class BoosterButton;
class BoostersPanel;
class GameOverAds;
class MonetizeButton;
class PriceLabel;
struct BoosterPreset;

class GameSelector : public Behaviour {
public:
    // Editor settings, set where the hub screen is built, before the hub wakes.
    GamePresetsList gamePresetsList;
    BoostersPanel* boostersPanel = nullptr;
    std::string boosterButtonTemplate = "BoosterButton";
    View* boostersParent = nullptr;
    // Covers everything but the highlight layer while a booster waits for its target; a click on it
    // cancels the booster.
    Button* boostersBlocker = nullptr;
    // The paging controls; hidden while the board is minimized.
    View* navigation = nullptr;
    // Covers the board so that it takes no input (a locked game, a lost game).
    View* fieldBlocker = nullptr;
    Button* next = nullptr;
    Button* previous = nullptr;
    std::string pageToggleTemplate = "PageToggle";
    View* togglesParent = nullptr;
    PriceLabel* priceLabel = nullptr;
    MonetizeButton* monetizeButton = nullptr;
    GameOverAds* gameOver = nullptr;
    // Drawing order of the highlight layer, handed to the board and the booster buttons.
    int highlightSortingOrder = 10;
    // Where boards are created: a full-canvas view placed under the hub's blockers and panels. The
    // world's root when none.
    View* boardParent = nullptr;
    // Shows the current game's name, if set.
    Text* gameTitle = nullptr;

    // ---- Runtime ----
    int CurrentGameIndex() const { return currentGameIndex_; }
    const GamePreset& CurrentPreset() const { return gamePresetsList.presets[(size_t)currentGameIndex_]; }
    // The board shown; null only while none has been created.
    BaseGameController* CurrentGame() const { return currentGame_.get(); }
    // One page indicator per game, or none with fewer than two games.
    const std::vector<Ref<Toggle>>& Toggles() const { return toggles_; }
    // The booster bar, in bar order.
    const std::vector<Ref<BoosterButton>>& Boosters() const { return boosters_; }
    // Free, or bought.
    bool IsCurrentGameAvailable() const;

    // true: the board shrinks behind a panel and game time stops; false: MaximizeCurrentGame.
    void MinimizeCurrentGame(bool value);
    // Back to full size with time running, or to the reduced size beside the price or the game-over
    // panel when one of them is up.
    void MaximizeCurrentGame();

    // Replaces the board with the one of the current preset.
    void UpdateCurrentGame();
    // Rebuilds the booster bar of the current preset and hands its list to the booster controller.
    void UpdateBoosters();

protected:
    void Awake() override;

private:
    void OnNextClick();
    void OnPreviousClick();
    void OnGamePurchased();
    void OnGameOver();
    void OnLastChance();
    void OnBoosterSelected(const BoosterPreset& preset, bool isPurchased);
    void OnBoosterDeselected(const BoosterPreset& preset);
    void OnBoosterProceeded(const BoosterPreset& preset, bool succeed);
    void OnBoosterPurchased(const BoosterPreset& preset);

    BaseGameController* CreateBoard(View& parent, const GamePreset& preset);
    // The board's display size: "Big", "Middle" or "Small".
    void SetSize(const char* trigger);
    void SetTimeScale(float value);
    bool IsGameOverShowing() const;

    int currentGameIndex_ = 0;
    Ref<BaseGameController> currentGame_;
    std::vector<Ref<Toggle>> toggles_;
    std::vector<Ref<BoosterButton>> boosters_;
};

}  // namespace septet
