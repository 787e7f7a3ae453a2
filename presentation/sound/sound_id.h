// The sound effects the games play by id.
#pragma once

namespace septet {

enum class SoundId { Click = 0, Landing = 1, Merging = 2, Destroying = 3 };

inline constexpr SoundId kAllSoundIds[] = {SoundId::Click, SoundId::Landing, SoundId::Merging,
                                           SoundId::Destroying};

// The name under which the id's clip is registered with the audio service ("sfx.click", ...).
const char* SoundClipName(SoundId id);

}  // namespace septet
