#include "economy/counters.h"

#include <string>

#include "framework/state/user_progress.h"

namespace septet {

void CoinsCounter::Awake() {
    text_ = view().Get<Text>();
    Show();
    progressUpdate_ = UserProgress::Current().ProgressUpdate.Subscribe([this] { Show(); });
}

void CoinsCounter::OnDestroy() { UserProgress::Current().ProgressUpdate.Unsubscribe(progressUpdate_); }

void CoinsCounter::Show() {
    if (text_) text_->text = std::to_string(UserProgress::Current().Coins());
}

GameState* ScoreCounter::CurrentGameState() const { return stateAlive_.expired() ? nullptr : currentGameState_; }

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
    progressUpdate_ = UserProgress::Current().ProgressUpdate.Subscribe([this] { Rebind(); });
}

void ScoreCounter::OnDestroy() {
    UserProgress::Current().ProgressUpdate.Unsubscribe(progressUpdate_);
    Unbind();
}

void ScoreCounter::Unbind() {
    if (GameState* previous = CurrentGameState()) previous->StateUpdate.Unsubscribe(stateUpdate_);
    currentGameState_ = nullptr;
    stateUpdate_ = 0;
    stateAlive_.reset();
}

void ScoreCounter::Rebind() {
    UserProgress& progress = UserProgress::Current();
    GameState* state = progress.GetGameState<GameState>(progress.CurrentGameId());
    Unbind();
    if (!state) return;
    auto alive = std::make_shared<char>(0);
    currentGameState_ = state;
    stateAlive_ = alive;
    stateUpdate_ = state->StateUpdate.Subscribe([this, alive] {
        (void)alive;
        Show();
    });
    Show();
}

void ScoreCounter::Show() {
    if (text_) text_->text = std::to_string(Value());
}

}  // namespace septet
