// On-screen counters: the coin balance, and the score and best score of the game the hub shows.
#pragma once

#include "platform/object.h"
#include "platform/view.h"
#include "platform/widgets.h"

namespace septet {

class GameState;

// Shows the coin balance in the Text of its own view and follows every change of the progress record.
class CoinsCounter : public Behaviour {
protected:
    void Awake() override;

private:
    void Show();
    Ref<Text> text_;
};

// Shows a number of the current game's state in the Text of its own view. It rebinds to the current
// game's state whenever the progress record changes (the hub changing games changes it), and refreshes on
// every StateUpdate of that state.
class ScoreCounter : public Behaviour {
public:
    // The state it listens to; null when the current game has no state, or once that state was replaced
    // in the state cache (until the next rebind).
    GameState* CurrentGameState() const;
    // The number shown.
    virtual int Value() const;

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    void Rebind();
    void Unbind();
    void Show();

    Ref<Text> text_;
    GameState* currentGameState_ = nullptr;
    // Ends with the state's event, that is when the state is destroyed, so a replaced state is never
    // touched again.
    Subscription stateUpdate_;
};

class TopScoreCounter : public ScoreCounter {
public:
    int Value() const override;
};

}  // namespace septet
