#include "presentation/sound/play_sfx.h"

#include "platform/random.h"
#include "platform/world.h"

namespace septet {

namespace {
// Pitch spread is drawn from a source of its own, so a sound never shifts the random sequence the game
// rules use: a board decides a whole move, landings included, before its sounds play.
struct EffectsRandom {
    SeededRandom random{0x5e97e7u};
};
}  // namespace

void PlaySfx::Play() {
    float pitch = minPitch == maxPitch ? minPitch : world().Service<EffectsRandom>().random.Range(minPitch, maxPitch);
    world().audio().Play(clip, pitch, volume);
}

void PlaySfx::OnEnable() {
    if (playOnAwake) Play();
}

}  // namespace septet
