// Plays the registered clips through an SDL audio device: several voices mixed at once, pitch by
// resampling. With no device the game runs muted.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <SDL.h>

#include "platform/services.h"

namespace septet {

class SdlAudio : public Audio {
public:
    static constexpr int kSampleRate = 44100;
    static constexpr int kVoices = 16;

    // Touches no SDL: the audio subsystem starts with Start() or the first sound, whichever comes
    // first, so that a window's start does not wait for the sound server. The default output device
    // is opened by the first sound (and again after a quiet spell closed it); when the subsystem does
    // not start or the device cannot be opened, one line is logged and the game runs muted.
    SdlAudio();
    ~SdlAudio() override;
    SdlAudio(const SdlAudio&) = delete;
    SdlAudio& operator=(const SdlAudio&) = delete;

    // A device quiet for this long is closed, so that its thread stops waking; the next sound opens it.
    Uint64 closeAfterMs = 3000;

    void RegisterClipMaker(const std::string& name, ClipMaker make) override { KeepClipMaker(name, std::move(make)); }
    void Play(const std::string& clip, float pitch, float volume) override;
    void SetMasterOn(bool on) override;
    // Audio output is usable as far as is known: the subsystem has not failed to start and no device
    // failed to open (the device may be closed while quiet).
    bool HasDevice() const { return available_; }
    bool DeviceOpen() const { return device_ != 0; }
    // Starts SDL's audio subsystem (once; later calls do nothing); on failure logs one line and stays
    // muted. The window calls it once its first frame is on the screen.
    void Start();
    // Called by the frame loop: pauses the device once every voice has ended, and closes it after a
    // quiet spell.
    void PauseWhenSilent();
    int ActiveVoices();
    // While held, sounds are kept but no device is opened: the program holds it while another thread
    // starts SDL's video. Letting go opens the device for a sound that came meanwhile.
    void HoldDevice(bool hold);

    // Mixes the voices into a mono buffer; the device callback runs it, tests call it directly.
    void Mix(float* out, int frames);

private:
    struct Voice {
        std::shared_ptr<const AudioClip> clip;
        double position = 0;  // in clip samples
        double step = 1;      // clip samples per output sample
        float volume = 1;
        bool active = false;
    };
    static void Callback(void* self, Uint8* stream, int length);
    bool OpenDevice();
    // Opens the device, or logs that the game runs muted from now on.
    void OpenOrGoMuted();
    // Unpauses the open device for a sound.
    void Resume();
    void CloseDevice();

    SDL_AudioDeviceID device_ = 0;
    bool started_ = false;
    bool subsystem_ = false;
    bool available_ = true;
    bool paused_ = true;
    bool held_ = false;
    Uint64 quietSince_ = 0;
    Voice voices_[kVoices];
    int nextVoice_ = 0;
};

}  // namespace septet
