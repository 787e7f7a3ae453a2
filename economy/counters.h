// On-screen counters: the coin balance, and the score and best score of the game the hub shows.
#pragma once

#include "platform/event.h"
#include "platform/object.h"
#include "platform/view.h"
#include "platform/widgets.h"

namespace septet {

class GameState;
class World;

// Coins already in the progress record (and the store) whose coin is still to fly to the counter. The
// counter shows the balance less these, so the count rises as each coin lands. Booked when the coins
// are added, landed by the coin effect when it arrives, or when it goes before arriving.
class CoinsOnTheWay {
public:
    // Coins that no landing claims for this long (in real time, from the last booking or landing) are
    // shown anyway: a move's coin that is never flown (its board left, an undo) cannot hold the count
    // back for good.
    static constexpr float kSettleTime = 2.5f;

    Event<> Changed;

    // Coins just booked, or about to be, that coin effects will bring.
    void Book(int coins);
    void Land(int coins = 1);
    // Shows every coin still on the way.
    void Settle();
    int Count() const { return count_; }
    double LastChange() const { return lastChange_; }

    // The world's own: World::Service<CoinsOnTheWay>().
    static CoinsOnTheWay& Of(World& world);

private:
    int count_ = 0;
    double lastChange_ = 0;
};

// Shows the coin balance in the Text of its own view and follows every change of the progress record,
// less the coins still on their way to it.
class CoinsCounter : public Behaviour {
public:
    int Shown() const { return shown_; }

protected:
    void Awake() override;

private:
    void Show();
    Sequence SettleLater();
    Ref<Text> text_;
    int shown_ = 0;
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
