#include "backends/sdl/sdl_audio.h"

#include <cstdlib>

#include <gtest/gtest.h>

namespace septet {
namespace {

std::shared_ptr<AudioClip> Constant(const std::string& name, float value, int samples, int rate = 44100) {
    auto clip = std::make_shared<AudioClip>();
    clip->name = name;
    clip->sampleRate = rate;
    clip->samples.assign(samples, value);
    return clip;
}

// SDL's audio driver named for the object's life, then put back as it was.
class ScopedAudioDriver {
public:
    explicit ScopedAudioDriver(const char* driver) {
        if (const char* previous = std::getenv("SDL_AUDIODRIVER")) saved_ = previous;
        setenv("SDL_AUDIODRIVER", driver, 1);
    }
    ~ScopedAudioDriver() {
        if (saved_.empty()) unsetenv("SDL_AUDIODRIVER");
        else setenv("SDL_AUDIODRIVER", saved_.c_str(), 1);
    }

private:
    std::string saved_;
};

// An audio object with no device, so that the test mixes by hand and no audio thread runs.
class SdlAudioTest : public ::testing::Test {
protected:
    SdlAudioTest() {
        {
            ScopedAudioDriver none("no-such-driver");
            audio = std::make_unique<SdlAudio>();
            audio->Start();
        }
        audio->RegisterClip(Constant("a", 0.25f, 100));
        audio->RegisterClip(Constant("b", 0.25f, 100));
        audio->RegisterClip(Constant("half-rate", 0.25f, 100, 22050));
        audio->RegisterClip(Constant("loud", 0.9f, 100));
    }
    int Audible(int frames) {
        std::vector<float> out(frames);
        audio->Mix(out.data(), frames);
        int n = 0;
        for (float v : out) n += v != 0 ? 1 : 0;
        return n;
    }
    std::unique_ptr<SdlAudio> audio;
};

TEST_F(SdlAudioTest, WithoutADeviceTheGameRunsMuted) {
    EXPECT_FALSE(audio->HasDevice());
    audio->Play("a", 1, 1);
    audio->PauseWhenSilent();
}

TEST_F(SdlAudioTest, PitchAndClipRateSetHowLongAClipLasts) {
    const std::tuple<const char*, float, int> cases[] = {{"a", 1, 100}, {"a", 2, 50}, {"a", 0.5f, 200}, {"half-rate", 1, 200}};
    for (auto& [clip, pitch, samples] : cases) {
        audio->Play(clip, pitch, 1);
        EXPECT_EQ(Audible(400), samples) << clip << " at " << pitch;
        EXPECT_EQ(audio->ActiveVoices(), 0);
    }
}

TEST_F(SdlAudioTest, VoicesMixAndTheSumStaysInRange) {
    audio->Play("a", 1, 1);
    audio->Play("b", 1, 0.5f);
    std::vector<float> out(10);
    audio->Mix(out.data(), 10);
    EXPECT_NEAR(out[0], 0.375f, 1e-6);
    for (int i = 0; i < 5; ++i) audio->Play("loud", 1, 1);
    audio->Mix(out.data(), 10);
    EXPECT_LE(out[0], 1.0f);
    EXPECT_GT(out[0], 0.9f);
}

TEST_F(SdlAudioTest, UnknownClipsAndTheMasterSwitchPlayNothing) {
    audio->Play("missing", 1, 1);
    EXPECT_EQ(audio->ActiveVoices(), 0);
    audio->Play("a", 1, 1);
    audio->SetMasterOn(false);  // stops what plays
    EXPECT_EQ(audio->ActiveVoices(), 0);
    audio->Play("a", 1, 1);
    EXPECT_EQ(Audible(100), 0);
    audio->SetMasterOn(true);
    audio->Play("a", 1, 1);
    EXPECT_EQ(Audible(100), 100);
}

TEST_F(SdlAudioTest, ManyVoicesReplaceTheOldest) {
    for (int i = 0; i < SdlAudio::kVoices + 5; ++i) audio->Play("a", 1, 1);
    EXPECT_EQ(audio->ActiveVoices(), SdlAudio::kVoices);
}

}  // namespace
}  // namespace septet

namespace septet {
namespace {

// With SDL's dummy driver: a quiet device is paused, then closed, and the next sound opens it again.
TEST(SdlAudioDevice, OpensWithTheFirstSoundClosesWhenQuietAndReopensForTheNext) {
    ScopedAudioDriver dummy("dummy");
    SdlAudio audio;
    audio.Start();
    ASSERT_TRUE(audio.HasDevice());
    EXPECT_FALSE(audio.DeviceOpen());  // no audio thread before there is something to hear
    audio.closeAfterMs = 0;
    audio.RegisterClip(Constant("blip", 0.1f, 64));
    audio.Play("blip", 1, 1);
    for (int i = 0; i < 200 && audio.ActiveVoices() > 0; ++i) SDL_Delay(5);
    EXPECT_EQ(audio.ActiveVoices(), 0);  // the device's thread mixed it to the end
    audio.PauseWhenSilent();
    EXPECT_TRUE(audio.DeviceOpen());
    audio.PauseWhenSilent();
    EXPECT_FALSE(audio.DeviceOpen());
    audio.Play("blip", 1, 1);
    EXPECT_TRUE(audio.DeviceOpen());
}

// Making the audio touches no SDL (a window's start does not wait for the sound server); the
// subsystem starts with Start() or, before that, with the first sound.
TEST(SdlAudioDevice, TheSubsystemStartsLateAndTheFirstSoundStartsIt) {
    ScopedAudioDriver dummy("dummy");
    SdlAudio audio;
    EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
    audio.RegisterClip(Constant("blip", 0.1f, 64));
    audio.Play("blip", 1, 1);
    EXPECT_NE(SDL_WasInit(SDL_INIT_AUDIO), 0u);
    EXPECT_TRUE(audio.DeviceOpen());
    audio.Start();  // already started: nothing changes
    EXPECT_TRUE(audio.DeviceOpen());
    EXPECT_TRUE(audio.HasDevice());
}

// A sound that comes while the device is held is kept, and heard once the hold ends.
TEST(SdlAudioDevice, ASoundDuringAHoldPlaysWhenTheHoldEnds) {
    ScopedAudioDriver dummy("dummy");
    SdlAudio audio;
    ASSERT_TRUE(audio.HasDevice());
    audio.RegisterClip(Constant("blip", 0.1f, 64));
    audio.HoldDevice(true);
    audio.Play("blip", 1, 1);
    EXPECT_FALSE(audio.DeviceOpen());
    EXPECT_EQ(audio.ActiveVoices(), 1);
    audio.HoldDevice(false);
    EXPECT_TRUE(audio.DeviceOpen());
    for (int i = 0; i < 200 && audio.ActiveVoices() > 0; ++i) SDL_Delay(5);
    EXPECT_EQ(audio.ActiveVoices(), 0);  // the device's thread mixed it to the end
    // With nothing to play, letting go opens no device.
    SdlAudio quiet;
    quiet.HoldDevice(true);
    quiet.HoldDevice(false);
    EXPECT_FALSE(quiet.DeviceOpen());
}

}  // namespace
}  // namespace septet
