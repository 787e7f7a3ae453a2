// The effect clips, synthesised at start-up so the build ships no sound files.
#pragma once

#include <memory>

#include "platform/services.h"
#include "presentation/sound/sound_id.h"

namespace septet {

inline constexpr int kSfxSampleRate = 44100;

// A new clip for the id, named SoundClipName(id): mono, -1..1, well under a second.
std::shared_ptr<AudioClip> SynthesizeClip(SoundId id);

// Registers every id's clip that the audio service does not hold yet.
void RegisterSoundClips(Audio& audio);

}  // namespace septet
