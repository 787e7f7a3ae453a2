#include "presentation/sound/sound_clips.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace septet {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr float kPeak = 0.7f;  // headroom: several effects may sound together

std::vector<float> Silence(double seconds) { return std::vector<float>((size_t)(seconds * kSfxSampleRate), 0.0f); }

// A decaying tone: sine partials with their own levels, a short attack so the start does not pop.
void AddBell(std::vector<float>& out, double start, double frequency, double decay, double level) {
    static const double kPartials[][2] = {{1.0, 1.0}, {2.0, 0.35}, {3.0, 0.12}};
    size_t first = (size_t)(start * kSfxSampleRate);
    for (size_t i = first; i < out.size(); ++i) {
        double t = (double)(i - first) / kSfxSampleRate;
        double envelope = std::min(1.0, t / 0.004) * std::exp(-t / decay);
        double v = 0;
        for (auto& p : kPartials) v += p[1] * std::sin(2 * kPi * frequency * p[0] * t) * std::exp(-t * p[0] / decay);
        out[i] += (float)(level * envelope * v);
    }
}

// Scales to the common peak and fades the last few milliseconds, so every clip ends at silence.
void Finish(std::vector<float>& samples) {
    float peak = 0;
    for (float s : samples) peak = std::max(peak, std::fabs(s));
    if (peak > 0)
        for (float& s : samples) s *= kPeak / peak;
    size_t fade = std::min(samples.size(), (size_t)(0.006 * kSfxSampleRate));
    for (size_t i = 0; i < fade; ++i) samples[samples.size() - 1 - i] *= (float)i / (float)fade;
}

// Selection: a bright, very short tick.
std::vector<float> Click() {
    auto out = Silence(0.05);
    for (size_t i = 0; i < out.size(); ++i) {
        double t = (double)i / kSfxSampleRate;
        double envelope = std::min(1.0, t / 0.0008) * std::exp(-t / 0.008);
        out[i] = (float)(envelope * (std::sin(2 * kPi * 1900 * t) + 0.4 * std::sin(2 * kPi * 3100 * t)));
    }
    return out;
}

// Landing: a soft low thud, its pitch dropping as it dies away.
std::vector<float> Landing() {
    auto out = Silence(0.2);
    double phase = 0;
    for (size_t i = 0; i < out.size(); ++i) {
        double t = (double)i / kSfxSampleRate;
        double frequency = 55 + 110 * std::exp(-t / 0.03);
        phase += 2 * kPi * frequency / kSfxSampleRate;
        double envelope = std::min(1.0, t / 0.003) * std::exp(-t / 0.05);
        out[i] = (float)(envelope * std::sin(phase));
    }
    return out;
}

// Merge: two bell notes a fourth apart, the higher one second.
std::vector<float> Merging() {
    auto out = Silence(0.42);
    AddBell(out, 0.0, 659.26, 0.07, 0.8);   // E5
    AddBell(out, 0.11, 879.99, 0.11, 1.0);  // A5
    return out;
}

// Destruction: a crackle of short noise bursts over a dying hiss. The noise is seeded, so the clip is
// the same on every run.
std::vector<float> Destroying() {
    auto out = Silence(0.34);
    uint32_t state = 0x2545F491u;
    auto noise = [&state] {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return (double)(state & 0xFFFFFF) / (double)0x7FFFFF - 1.0;
    };
    double burst = 0;
    double low = 0;
    for (size_t i = 0; i < out.size(); ++i) {
        double t = (double)i / kSfxSampleRate;
        // Bursts start at random, more often early on; each dies in about two milliseconds.
        if (noise() > 1.0 - 0.004 * std::exp(-t / 0.12) * 2) burst = 1.0;
        burst *= 0.9975;
        double hiss = 0.25 * std::exp(-t / 0.06);
        double n = noise();
        low += 0.35 * (n - low);  // takes the harshest top off the noise
        out[i] = (float)((burst + hiss) * low * std::min(1.0, t / 0.002));
    }
    return out;
}

}  // namespace

std::shared_ptr<AudioClip> SynthesizeClip(SoundId id) {
    auto clip = std::make_shared<AudioClip>();
    clip->name = SoundClipName(id);
    clip->sampleRate = kSfxSampleRate;
    switch (id) {
        case SoundId::Click: clip->samples = Click(); break;
        case SoundId::Landing: clip->samples = Landing(); break;
        case SoundId::Merging: clip->samples = Merging(); break;
        case SoundId::Destroying: clip->samples = Destroying(); break;
    }
    Finish(clip->samples);
    return clip;
}

void RegisterSoundClips(Audio& audio) {
    for (SoundId id : kAllSoundIds)
        if (!audio.HasClip(SoundClipName(id)))
            audio.RegisterClipMaker(SoundClipName(id), [id] { return SynthesizeClip(id); });
}

const char* SoundClipName(SoundId id) {
    switch (id) {
        case SoundId::Click: return "sfx.click";
        case SoundId::Landing: return "sfx.landing";
        case SoundId::Merging: return "sfx.merging";
        case SoundId::Destroying: return "sfx.destroying";
    }
    return "sfx.unknown";
}

}  // namespace septet
