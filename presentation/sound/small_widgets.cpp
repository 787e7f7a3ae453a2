/*
 * Binds single actions to a view's own button through ButtonAction, which subscribes at Start, and
 * ties the game-time pause to a component being enabled.
 */
#include "presentation/sound/small_widgets.h"

#include "framework/state/user_progress.h"
#include "platform/world.h"

namespace septet {

void ButtonAction::Start() {
    if (Button* button = view().Get<Button>()) Listen(button->onClick, [this] { OnButtonClick(); });
}

// Requests are held per component, so with two Pauses enabled, disabling one leaves time stopped.
void Pause::OnEnable() { world().PauseGameTime(this); }

void Pause::OnDisable() { world().ResumeGameTime(this); }

void QuitButton::OnClick() { World::Get().app().Quit(); }

void RestartButton::OnClick() {
    UserProgress& progress = UserProgress::Current();
    const std::string gameId = progress.CurrentGameId();
    // Reset comes before saving, so the reset state is what gets written.
    if (GameState* state = progress.GetGameState<GameState>(gameId)) state->Reset();
    progress.SaveGameState(gameId);
    progress.Save();
    World& world = World::Get();
    world.ReloadScreen(world.activeScreen());
}

// The application services refuse (and log) anything but http and https, and start no shell.
bool OpenUrlButton::OnClick() { return World::Get().app().OpenUrl(url); }

}  // namespace septet
