// One playable effect: a clip played through the audio service at a random pitch.
#pragma once

#include <string>

#include "platform/view.h"

namespace septet {

class PlaySfx : public Behaviour {
public:
    std::string clip;  // name of a registered clip
    float volume = 1;
    float minPitch = 1;
    float maxPitch = 1;
    bool playOnAwake = true;  // play whenever the view becomes active

    // Draws the pitch uniformly from [minPitch, maxPitch] and starts the clip. The sound setting is
    // applied by the mixer, not here.
    void Play();

protected:
    void OnEnable() override;
};

}  // namespace septet
