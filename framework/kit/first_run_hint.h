// The first-run hint of a board: one line over the board that tells a new player how the game is played.
// It shows on a board of a game the player has never moved in and goes for good with the first move:
// the flag "Hint<game id>" in the settings store says the player has moved, so it stays gone across
// restarts, game overs and new boards. A game with a best score above 0 counts as moved too (a game
// played before the flag was kept). It is drawn only while the board is in play: game time running (not
// on a locked game's page, under a panel or beside a waiting booster) and the game not over.
#pragma once

#include <string>

#include "platform/object.h"
#include "platform/view.h"

namespace septet {

class BaseGameController;
class GameState;
class SettingsStore;
class Text;

class FirstRunHint : public Behaviour {
public:
    static constexpr float kFadeTime = 0.2f;

    // The line shown, written into `label` when the hint starts.
    std::string line;
    // The hint's own view (shown and faded) and its text; the view takes no pointer.
    View* hintView = nullptr;
    Text* label = nullptr;
    // The board whose moves end the hint; the first board on this view when unset. The component must
    // be added after the board's controller, so that the board has its state when the hint starts.
    BaseGameController* board = nullptr;
    // For a board that changes on its own (the falling brick lands by itself): the world's move
    // commands (InputController) count as the player's move instead of the board's snapshots.
    bool movedByCommands = false;

    static std::string Key(const std::string& gameId) { return "Hint" + gameId; }
    // Whether the player has already moved in that game.
    static bool Done(const SettingsStore& store, const std::string& gameId, const GameState* state);

    // Shown, or fading in.
    bool Showing() const { return shown_; }

protected:
    void Start() override;
    void Update() override;

private:
    void OnMoved();
    // Not yet moved, game time running and the game not over.
    bool InPlay() const;
    void Show(bool value, bool fadeOut);
    Sequence Fade(float to);
    bool done_ = false;
    bool shown_ = false;
};

}  // namespace septet
