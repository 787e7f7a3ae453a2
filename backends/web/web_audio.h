// Plays the synthesised clips with Web Audio. Browsers let a page make sound only after the player has
// touched it, so until the first tap or key press the game runs muted; the page's bridge creates the
// audio context then.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "platform/services.h"

namespace septet {

class WebAudio : public Audio {
public:
    // Also hands the samples to the page, which makes an audio buffer of them once it may play.
    void RegisterClip(std::shared_ptr<const AudioClip> clip) override;
    // The pitch is the playback rate: 2 plays an octave higher and twice as short.
    void Play(const std::string& clip, float pitch, float volume) override;
    // Turning the master off also silences the clips still playing.
    void SetMasterOn(bool on) override;

private:
    std::map<std::string, int> ids_;
};

}  // namespace septet
