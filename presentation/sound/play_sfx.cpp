#include "presentation/sound/play_sfx.h"

#include "platform/random.h"
#include "platform/world.h"

namespace septet {

void PlaySfx::Play() {
    // A fixed pitch takes no draw, so effects do not shift the random sequence the game logic uses.
    float pitch = minPitch == maxPitch ? minPitch : Random::Current().Range(minPitch, maxPitch);
    world().audio().Play(clip, pitch, volume);
}

void PlaySfx::OnEnable() {
    if (playOnAwake) Play();
}

}  // namespace septet
