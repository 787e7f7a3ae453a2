#include "backends/web/web_audio.h"

#include <algorithm>

#include <emscripten/emscripten.h>

namespace septet {

namespace {

EM_JS(void, septet_audio_register, (int id, const float* samples, int count, int sampleRate), {
    SeptetBridge.audioRegister(id, samples, count, sampleRate);
});
EM_JS(void, septet_audio_play, (int id, float pitch, float volume), { SeptetBridge.audioPlay(id, pitch, volume); });
EM_JS(void, septet_audio_stop_all, (), { SeptetBridge.audioStopAll(); });

// Web Audio plays rates from about 1/16 to 16 on every browser.
constexpr float kMinRate = 0.0625f, kMaxRate = 16;

}  // namespace

void WebAudio::RegisterClip(std::shared_ptr<const AudioClip> clip) {
    if (!clip) return;
    auto it = ids_.find(clip->name);
    int id = it != ids_.end() ? it->second : (int)ids_.size();
    ids_[clip->name] = id;
    // An empty clip replaces the old one too: the page forgets its samples.
    septet_audio_register(id, clip->samples.data(), (int)clip->samples.size(), clip->sampleRate);
    Audio::RegisterClip(std::move(clip));
}

void WebAudio::Play(const std::string& clip, float pitch, float volume) {
    // As on the desktop: no sound for a pitch or volume that is not above zero.
    if (!masterOn_ || !(pitch > 0) || !(volume > 0)) return;
    auto it = ids_.find(clip);
    if (it == ids_.end() || !FindClip(clip)) return;
    septet_audio_play(it->second, std::clamp(pitch, kMinRate, kMaxRate), std::min(volume, 1.0f));
}

void WebAudio::SetMasterOn(bool on) {
    Audio::SetMasterOn(on);
    if (!on) septet_audio_stop_all();
}

}  // namespace septet
