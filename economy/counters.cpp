#include "economy/counters.h"

#include <string>

#include "framework/state/user_progress.h"

namespace septet {

void CoinsCounter::Awake() {
    text_ = view().Get<Text>();
    Show();
    Listen(UserProgress::Current().ProgressUpdate, [this] { Show(); });
}

void CoinsCounter::Show() {
    if (text_) text_->text = std::to_string(UserProgress::Current().Coins());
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
