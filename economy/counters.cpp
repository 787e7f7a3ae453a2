/*
 * Keeps the coin and score labels in step with the player's progress. Coins still on the way are
 * counted in a service of the world, and the coin label shows the balance less that count. Score
 * labels listen to the current game's state and bind afresh at each progress update.
 */
#include "economy/counters.h"

#include <algorithm>
#include <string>

#include "framework/state/user_progress.h"
#include "platform/world.h"

namespace septet {

CoinsOnTheWay& CoinsOnTheWay::Of(World& world) { return world.Service<CoinsOnTheWay>(); }

void CoinsOnTheWay::Book(int coins) {
    if (coins <= 0) return;
    count_ += coins;
    if (World* w = World::Current()) lastChange_ = w->clock().unscaledTime;
    Changed.Raise();
}

// Takes off no more than is booked: with 3 on the way, landing 5 leaves 0.
void CoinsOnTheWay::Land(int coins) {
    if (coins <= 0 || count_ == 0) return;
    count_ = std::max(0, count_ - coins);
    if (World* w = World::Current()) lastChange_ = w->clock().unscaledTime;
    Changed.Raise();
}

// The count is cleared before the event, so the coin label redrawn by it shows the whole balance
// and starts no new wait.
void CoinsOnTheWay::Settle() {
    if (count_ == 0) return;
    count_ = 0;
    Changed.Raise();
}

void CoinsCounter::Awake() {
    text_ = view().Get<Text>();
    Show();
    Listen(UserProgress::Current().ProgressUpdate, [this] { Show(); });
    Listen(CoinsOnTheWay::Of(world()).Changed, [this] { Show(); });
}

void CoinsCounter::Show() {
    CoinsOnTheWay& onTheWay = CoinsOnTheWay::Of(world());
    // A balance of 100 with 30 on the way reads 70; with a balance of 20 it reads 0, not -10.
    const int balance = UserProgress::Current().Coins();
    // Never below zero, and a balance that fell (a purchase) shows at once.
    shown_ = std::clamp(balance - onTheWay.Count(), 0, balance);
    if (text_) text_->text = std::to_string(shown_);
    // One wait is enough: it reads the last change anew each frame, so a later booking or landing
    // puts off its end.
    if (onTheWay.Count() > 0 && !HasRunningSequences()) StartSequence(SettleLater());
}

Sequence CoinsCounter::SettleLater() {
    CoinsOnTheWay& onTheWay = CoinsOnTheWay::Of(world());
    while (onTheWay.Count() > 0) {
        if (world().clock().unscaledTime - onTheWay.LastChange() >= CoinsOnTheWay::kSettleTime) {
            onTheWay.Settle();
            co_return;
        }
        co_await NextFrame{};
    }
}

GameState* ScoreCounter::CurrentGameState() const { return stateUpdate_.Connected() ? currentGameState_ : nullptr; }

int ScoreCounter::Value() const {
    GameState* state = CurrentGameState();
    return state ? state->Score() : 0;
}

int TopScoreCounter::Value() const {
    GameState* state = CurrentGameState();
    return state ? state->TopScore() : 0;
}

void ScoreCounter::Awake() {
    text_ = view().Get<Text>();
    Rebind();
    Listen(UserProgress::Current().ProgressUpdate, [this] { Rebind(); });
}

void ScoreCounter::OnDestroy() { Unbind(); }

void ScoreCounter::Unbind() {
    stateUpdate_.Reset();
    currentGameState_ = nullptr;
}

void ScoreCounter::Rebind() {
    UserProgress& progress = UserProgress::Current();
    GameState* state = progress.GetGameState<GameState>(progress.CurrentGameId());
    // Comes before the null check, so that a game without a state leaves no tie to the previous
    // one.
    Unbind();
    if (!state) return;
    currentGameState_ = state;
    stateUpdate_ = state->StateUpdate.Listen([this] { Show(); });
    Show();
}

void ScoreCounter::Show() {
    if (text_) text_->text = std::to_string(Value());
}

}  // namespace septet
