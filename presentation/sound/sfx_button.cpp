/*
 * Keeps the stored sound setting as the single source: ChangeState writes it, and UpdateState
 * reads it back to set the mixer, the icon sprite and the slash.
 */
#include "presentation/sound/sfx_button.h"

#include "platform/sprites.h"
#include "platform/world.h"

namespace septet {

SfxButton::SfxButton() {
    sfxOn = {true, IconSprite(icons::kVolumeUp)};
    sfxOff = {false, IconSprite(icons::kVolumeOff)};
}

// Any stored value other than 1 reads as off.
bool SfxButton::IsOn() { return World::Get().store().GetInt(kKey, 1) == 1; }

void SfxButton::SetIsOn(bool on) { World::Get().store().SetInt(kKey, on ? 1 : 0); }

void SfxButton::UpdateState() {
    const State& state = IsOn() ? sfxOn : sfxOff;
    world().audio().SetMasterOn(state.soundOn);
    if (icon) icon->sprite = state.sprite;
    if (slash) slash->SetActive(!state.soundOn);
}

void SfxButton::ChangeState() {
    SetIsOn(!IsOn());
    UpdateState();
}

void SfxButton::Start() {
    // Applies a stored off to the mixer without waiting for a click.
    UpdateState();
    if (Button* button = view().Get<Button>()) Listen(button->onClick, [this] { ChangeState(); });
}

}  // namespace septet
