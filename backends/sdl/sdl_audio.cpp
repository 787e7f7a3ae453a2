#include "backends/sdl/sdl_audio.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/log.h"

namespace septet {

SdlAudio::SdlAudio() = default;

void SdlAudio::Start() {
    if (started_) return;
    started_ = true;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        available_ = false;
        Log::Info(std::string("audio: no audio output (") + SDL_GetError() + "); the game runs muted");
        return;
    }
    subsystem_ = true;
    // The device opens with the first sound: until then no audio thread runs, and a program that never
    // plays a sound starts and quits without waiting for one.
}

SdlAudio::~SdlAudio() {
    CloseDevice();
    if (subsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool SdlAudio::OpenDevice() {
    SDL_AudioSpec want{};
    want.freq = kSampleRate;
    want.format = AUDIO_F32SYS;
    want.channels = 1;
    want.samples = 512;
    want.callback = &SdlAudio::Callback;
    want.userdata = this;
    SDL_AudioSpec have{};
    // No changes allowed: SDL converts to whatever the hardware wants, and Mix stays mono float.
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    paused_ = true;  // devices open paused
    quietSince_ = 0;
    return device_ != 0;
}

void SdlAudio::CloseDevice() {
    if (!device_) return;
    SDL_CloseAudioDevice(device_);
    device_ = 0;
}

void SdlAudio::Play(const std::string& name, float pitch, float volume) {
    auto clip = FindClip(name);
    if (!clip || !masterOn_ || clip->samples.empty() || clip->sampleRate <= 0 || !(pitch > 0) || !(volume > 0)) return;
    if (available_ && !device_ && !held_) OpenOrGoMuted();
    // Without a device the voice is kept all the same: nothing mixes it, and the game goes on muted.
    if (device_) SDL_LockAudioDevice(device_);
    // A free voice, or else the one started longest ago.
    int index = -1;
    for (int i = 0; i < kVoices && index < 0; ++i)
        if (!voices_[(nextVoice_ + i) % kVoices].active) index = (nextVoice_ + i) % kVoices;
    if (index < 0) index = nextVoice_;
    nextVoice_ = (index + 1) % kVoices;
    Voice& v = voices_[index];
    // The old clip is released here, on the game's thread, never inside the callback.
    v.clip = clip;
    v.position = 0;
    v.step = (double)pitch * clip->sampleRate / kSampleRate;
    v.volume = std::min(volume, 1.0f);
    v.active = true;
    if (!device_) return;
    SDL_UnlockAudioDevice(device_);
    Resume();
}

void SdlAudio::OpenOrGoMuted() {
    Start();
    if (!available_) return;
    if (OpenDevice()) return;
    available_ = false;
    Log::Info(std::string("audio: no audio device (") + SDL_GetError() + "); the game runs muted");
}

void SdlAudio::Resume() {
    quietSince_ = 0;
    if (paused_) {
        SDL_PauseAudioDevice(device_, 0);
        paused_ = false;
    }
}

void SdlAudio::HoldDevice(bool hold) {
    held_ = hold;
    if (held_ || device_ || !available_ || ActiveVoices() == 0) return;
    OpenOrGoMuted();
    if (device_) Resume();
}

void SdlAudio::SetMasterOn(bool on) {
    Audio::SetMasterOn(on);
    if (on) return;
    if (device_) SDL_LockAudioDevice(device_);
    for (Voice& v : voices_) v.active = false;
    if (device_) SDL_UnlockAudioDevice(device_);
}

int SdlAudio::ActiveVoices() {
    if (device_) SDL_LockAudioDevice(device_);
    int count = 0;
    for (Voice& v : voices_) count += v.active ? 1 : 0;
    if (device_) SDL_UnlockAudioDevice(device_);
    return count;
}

void SdlAudio::PauseWhenSilent() {
    if (!device_ || ActiveVoices() > 0) return;
    Uint64 now = SDL_GetTicks64();
    if (!paused_) {
        SDL_PauseAudioDevice(device_, 1);
        paused_ = true;
    }
    if (quietSince_ == 0) quietSince_ = now;
    else if (now - quietSince_ >= closeAfterMs) CloseDevice();
}

void SdlAudio::Mix(float* out, int frames) {
    std::fill(out, out + frames, 0.0f);
    for (Voice& v : voices_) {
        if (!v.active) continue;
        const std::vector<float>& s = v.clip->samples;
        size_t count = s.size();
        for (int i = 0; i < frames; ++i) {
            size_t at = (size_t)v.position;
            if (at >= count) {
                v.active = false;
                break;
            }
            float frac = (float)(v.position - (double)at);
            float next = at + 1 < count ? s[at + 1] : 0.0f;
            out[i] += (s[at] + (next - s[at]) * frac) * v.volume;
            v.position += v.step;
        }
        if ((size_t)v.position >= count) v.active = false;
    }
    // Voices add up; above a knee the sum bends smoothly towards full scale instead of clipping.
    constexpr float kKnee = 0.75f;
    for (int i = 0; i < frames; ++i) {
        float a = std::fabs(out[i]);
        if (a > kKnee) out[i] = std::copysign(kKnee + (1 - kKnee) * std::tanh((a - kKnee) / (1 - kKnee)), out[i]);
    }
}

void SdlAudio::Callback(void* self, Uint8* stream, int length) {
    static_cast<SdlAudio*>(self)->Mix(reinterpret_cast<float*>(stream), length / (int)sizeof(float));
}

}  // namespace septet
