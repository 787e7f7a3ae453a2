/*
 * Shows a one-line hint until the player's first move, then stores a flag that keeps it from
 * returning. Start settles whether the hint is needed and subscribes to the board's moves or the
 * player's commands; Update then checks the play state each frame and Show acts only on a change.
 * An interruption hides the hint at once, while a move fades it out.
 */
#include "framework/kit/first_run_hint.h"

#include <algorithm>

#include "framework/board/base_game_controller.h"
#include "framework/kit/falling_input.h"
#include "framework/state/game_state.h"
#include "platform/settings_store.h"
#include "platform/widgets.h"
#include "platform/world.h"

namespace septet {

bool FirstRunHint::Done(const SettingsStore& store, const std::string& gameId, const GameState* state) {
    return store.GetInt(Key(gameId), 0) != 0 || (state && state->TopScore() > 0);
}

void FirstRunHint::Start() {
    if (!board) board = view().Get<BaseGameController>();
    if (label) label->text = line;
    done_ = !board || line.empty() || Done(world().store(), board->GameId(), board->State());
    // Hidden before the early return, so a view left active in the template does not stay on
    // screen when no hint is due.
    if (hintView) hintView->SetActive(false);
    if (done_ || !hintView) return;
    if (movedByCommands) {
        InputController& input = InputController::Of(world());
        Listen(input.Left, [this] { OnMoved(); });
        Listen(input.Right, [this] { OnMoved(); });
        Listen(input.Down, [this] { OnMoved(); });
        Listen(input.Move, [this](int) { OnMoved(); });
    } else {
        Listen(board->Moved, [this] { OnMoved(); });
    }
    Show(InPlay(), false);
}

void FirstRunHint::Update() {
    if (!hintView) return;
    Show(InPlay(), false);
}

bool FirstRunHint::InPlay() const {
    const GameState* state = board ? board->State() : nullptr;
    return !done_ && world().clock().timeScale > 0 && !(state && state->IsGameOver());
}

void FirstRunHint::OnMoved() {
    if (done_) return;
    done_ = true;
    world().store().SetInt(Key(board->GameId()), 1);
    Show(false, true);
}

void FirstRunHint::Show(bool value, bool fadeOut) {
    // After a move, Update asks for an instant hide on the next frame; shown_ is already false
    // then, so the fade out runs to its end.
    if (value == shown_) return;
    shown_ = value;
    StopAllSequences();
    if (!value && !fadeOut) {
        // A panel or a waiting booster takes over: gone at once, not fading over it.
        hintView->SetActive(false);
        return;
    }
    if (value && !hintView->activeSelf()) {
        hintView->alpha = 0;
        hintView->SetActive(true);
    }
    StartSequence(Fade(value ? 1.0f : 0.0f));
}

// In real time, so the hint fades also while game time is stopped.
Sequence FirstRunHint::Fade(float to) {
    const float from = hintView->alpha;
    float elapsed = 0;
    while (elapsed < kFadeTime) {
        co_await NextFrame{};
        elapsed += world().clock().unscaledDeltaTime;
        const float k = std::min(elapsed / kFadeTime, 1.0f);
        // Eased out on the way in, in on the way out.
        const float eased = to > from ? 1 - (1 - k) * (1 - k) : k * k;
        // After 0.1 of the 0.2 seconds k is 0.5, and both directions are at alpha 0.75: 1 - 0.25
        // coming in from 0, and 1 - 0.25 going out from 1.
        hintView->alpha = from + (to - from) * eased;
    }
    if (to <= 0) hintView->SetActive(false);
}

}  // namespace septet
