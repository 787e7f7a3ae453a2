/*
 * Checks sound from the raw samples up to the stored on/off setting. The first tests measure
 * synthesised clips by level and by sign changes, and compare their character through ratios and
 * limits instead of exact samples. The middle ones read the audio backend's list of played
 * requests to see what a source or a collection asked for. The last ones click the sound button
 * and follow the setting through the store, the master switch and a restart.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "framework/state/user_progress.h"
#include "platform/sprites.h"
#include "presentation/sound/play_sfx.h"
#include "presentation/sound/sfx_button.h"
#include "presentation/sound/sound_clips.h"
#include "presentation/sound/sound_collection.h"
#include "tests/support/harness.h"

namespace septet {
namespace {

using testing::TestWorld;

// ---- synthesised clips ----

double Rms(const std::vector<float>& s, size_t from, size_t to) {
    // The range is half open, from included and to excluded, and must lie within the samples; an
    // empty range gives 0 instead of dividing by zero.
    double sum = 0;
    for (size_t i = from; i < to; ++i) sum += (double)s[i] * s[i];
    return to > from ? std::sqrt(sum / double(to - from)) : 0;
}

// Sign changes per second over a stretch: a rough pitch for tones, high for noise.
double CrossingRate(const AudioClip& clip, double from, double to) {
    // Seconds become sample indexes, so 0.02 s at 44100 Hz is sample 882. The end is cut to the
    // clip's length, but the rate below still divides by the full stretch asked for, so a stretch
    // running past the end reads lower.
    size_t a = (size_t)(from * clip.sampleRate), b = std::min(clip.samples.size(), (size_t)(to * clip.sampleRate));
    int crossings = 0;
    // Starts one past the beginning because each sample is compared with the one before it. Zero
    // counts as positive, so a silent tail adds no crossings.
    for (size_t i = a + 1; i < b; ++i)
        if ((clip.samples[i - 1] < 0) != (clip.samples[i] < 0)) ++crossings;
    return crossings / (to - from);
}

TEST(SoundClips, EveryClipIsShortAudibleAndEndsInSilence) {
    for (SoundId id : kAllSoundIds) {
        auto clip = SynthesizeClip(id);
        SCOPED_TRACE(clip->name);
        EXPECT_EQ(clip->name, SoundClipName(id));
        EXPECT_EQ(clip->sampleRate, 44100);
        // At 44100 Hz these limits, in seconds, are about 882 and 26460 samples.
        EXPECT_GT(clip->Duration(), 0.02f);
        EXPECT_LT(clip->Duration(), 0.6f);
        float peak = 0;
        for (float s : clip->samples) {
            // Has to come before the maximum: std::max(peak, NaN) returns peak, so a broken sample
            // would otherwise pass unnoticed.
            ASSERT_TRUE(std::isfinite(s));
            peak = std::max(peak, std::fabs(s));
        }
        EXPECT_LE(peak, 1.0f);
        EXPECT_GT(peak, 0.3f);
        // A single spike could satisfy the peak check alone; the level over the whole clip shows
        // there is sustained sound.
        EXPECT_GT(Rms(clip->samples, 0, clip->samples.size()), 0.02);
        // No pop at either end.
        EXPECT_LT(std::fabs(clip->samples.front()), 0.05f);
        EXPECT_LT(std::fabs(clip->samples.back()), 0.01f);
    }
}

TEST(SoundClips, ClipsSoundAsTheirEventsAndUnlikeEachOther) {
    auto click = SynthesizeClip(SoundId::Click), landing = SynthesizeClip(SoundId::Landing),
         merging = SynthesizeClip(SoundId::Merging), destroying = SynthesizeClip(SoundId::Destroying);
    // The selection tick is the shortest, the thud low, the chime rises from its first note to its second.
    EXPECT_LT(click->Duration(), 0.1f);
    // A pure tone changes sign twice per cycle, so 500 changes a second corresponds to about 250
    // Hz.
    EXPECT_LT(CrossingRate(*landing, 0, landing->Duration()), 500);
    // The click is measured over its first 0.02 s, because quiet time later in so short a clip
    // would dilute its rate.
    EXPECT_GT(CrossingRate(*click, 0, 0.02), 4 * CrossingRate(*landing, 0, landing->Duration()));
    // The two stretches leave a gap between 0.1 s and 0.15 s, which keeps the change of note out
    // of both measurements.
    EXPECT_GT(CrossingRate(*merging, 0.15, 0.3), 1.2 * CrossingRate(*merging, 0.01, 0.1));
    // The crackle is noise: far more sign changes than the chime's tones.
    EXPECT_GT(CrossingRate(*destroying, 0, 0.2), 2 * CrossingRate(*merging, 0, 0.3));

    // No two clips share their shape: low correlation over their common length.
    std::vector<std::shared_ptr<AudioClip>> all = {click, landing, merging, destroying};
    // The inner loop starts at i + 1, so a clip is not compared with itself and each pair is taken
    // once: four clips make six pairs.
    for (size_t i = 0; i < all.size(); ++i)
        for (size_t j = i + 1; j < all.size(); ++j) {
            const auto &x = all[i]->samples, &y = all[j]->samples;
            size_t n = std::min(x.size(), y.size());
            double xy = 0, xx = 0, yy = 0;
            for (size_t k = 0; k < n; ++k) {
                xy += (double)x[k] * y[k];
                xx += (double)x[k] * x[k];
                yy += (double)y[k] * y[k];
            }
            // Dividing by both energies removes loudness, so a quieter copy would still score 1.
            // The absolute value also catches an inverted copy, which would score -1.
            EXPECT_LT(std::fabs(xy) / std::sqrt(xx * yy), 0.3) << all[i]->name << " and " << all[j]->name;
        }
}

TEST(SoundClips, RegistrationKeepsClipsAlreadyThere) {
    TestWorld tw;
    auto own = std::make_shared<AudioClip>();
    own->name = SoundClipName(SoundId::Click);
    // Registered before the standard set, as the test is about which of the two wins. The clip has
    // no samples; its identity is all that is compared below.
    tw.audio().RegisterClip(own);
    RegisterSoundClips(tw.audio());
    EXPECT_EQ(tw.audio().FindClip(SoundClipName(SoundId::Click)), own);
    for (SoundId id : kAllSoundIds) EXPECT_NE(tw.audio().FindClip(SoundClipName(id)), nullptr);
}

TEST(SoundClips, AClipIsMadeWhenFirstLookedForAndOnlyOnce) {
    SilentAudio audio;
    int made = 0;
    // Builds one maker per name. The makers share the counter by reference, while the name is
    // copied into each as a pointer to a literal, which stays valid.
    auto maker = [&made](const char* name) {
        return [&made, name] {
            ++made;
            auto clip = std::make_shared<AudioClip>();
            clip->name = name;
            clip->samples = {0.5f};
            return clip;
        };
    };
    audio.RegisterClipMaker("late", maker("late"));
    audio.RegisterClipMaker("replaced", maker("replaced"));
    EXPECT_EQ(made, 0);
    // A name with a registered maker already counts as present.
    EXPECT_TRUE(audio.HasClip("late"));
    auto first = audio.FindClip("late");
    ASSERT_NE(first, nullptr);
    // The same pointer comes back, so the second lookup returns the stored clip and does not build
    // an equal one.
    EXPECT_EQ(audio.FindClip("late"), first);
    EXPECT_EQ(made, 1);
    // A clip registered over a maker not yet used is the one found; the maker never runs.
    auto own = std::make_shared<AudioClip>();
    own->name = "replaced";
    audio.RegisterClip(own);
    EXPECT_EQ(audio.FindClip("replaced"), own);
    // Still 1 from "late": the lookup of "replaced" did not run its maker.
    EXPECT_EQ(made, 1);
    audio.Play("late", 1, 1);
    ASSERT_EQ(audio.played.size(), 1u);
    EXPECT_TRUE(audio.played[0].audible);
}

// ---- playing ----

TEST(PlaySfxTest, PitchIsDrawnFromTheRangeWithoutTouchingTheGamesRandom) {
    TestWorld tw;
    RegisterSoundClips(tw.audio());
    View* view = tw.world().root().AddChild("Sfx");
    // The source is added while its view is inactive, so playOnAwake is already false when
    // activation wakes it.
    view->SetActive(false);
    auto* sfx = view->Add<PlaySfx>();
    sfx->clip = SoundClipName(SoundId::Merging);
    sfx->volume = 0.5f;
    sfx->playOnAwake = false;
    view->SetActive(true);
    EXPECT_TRUE(tw.audio().played.empty());

    sfx->Play();
    ASSERT_EQ(tw.audio().played.size(), 1u);
    // With the pitch range left at its defaults the pitch is exactly 1, so plain equality is
    // enough.
    EXPECT_EQ(tw.audio().played[0].pitch, 1.0f);
    EXPECT_EQ(tw.audio().played[0].volume, 0.5f);
    EXPECT_TRUE(tw.audio().played[0].audible);
    EXPECT_EQ(tw.random().floatDraws, 0);

    sfx->minPitch = 0.9f;
    sfx->maxPitch = 1.1f;
    bool spread = false;
    for (int i = 0; i < 20; ++i) {
        sfx->Play();
        float pitch = tw.audio().played.back().pitch;
        EXPECT_GE(pitch, 0.9f);
        EXPECT_LE(pitch, 1.1f);
        // Entry 0 is the fixed-pitch play above, so entry 1 is the first one drawn from the range.
        // One later pitch that differs from it is enough.
        spread = spread || pitch != tw.audio().played[1].pitch;
    }
    EXPECT_TRUE(spread);
    // Effects never take a draw from the game's source, so they cannot change what the rules draw.
    EXPECT_EQ(tw.random().floatDraws, 0);
}

TEST(PlaySfxTest, PlaysOnAwakeEveryTimeTheViewBecomesActive) {
    TestWorld tw;
    View* view = tw.world().root().AddChild("Fanfare");
    // Adding the source to an inactive view leaves time to set its clip; the two activations that
    // follow account for the two plays.
    view->SetActive(false);
    view->Add<PlaySfx>()->clip = "fanfare";
    view->SetActive(true);
    view->SetActive(false);
    view->SetActive(true);
    EXPECT_EQ(tw.audio().played.size(), 2u);
}

TEST(SoundCollectionTest, DefaultSetHoldsEveryIdAndPlaysNothingWhenBuilt) {
    TestWorld tw;
    SoundCollection* sounds = SoundCollection::CreateDefault(tw.world().root());
    // Checked before the loop, because the plays below would hide a sound made while the sources
    // were being created.
    EXPECT_TRUE(tw.audio().played.empty());
    for (SoundId id : kAllSoundIds) {
        PlaySfx* sfx = sounds->GetSfx(id);
        ASSERT_NE(sfx, nullptr) << SoundClipName(id);
        EXPECT_EQ(sfx->clip, SoundClipName(id));
        sounds->Play(id);
        EXPECT_EQ(tw.audio().played.back().clip, SoundClipName(id));
        EXPECT_TRUE(tw.audio().played.back().audible);
    }
}

TEST(SoundCollectionTest, AnIdTheCollectionLacksPlaysNothingAndSaysSo) {
    TestWorld tw;
    View* view = tw.world().root().AddChild("Board");
    auto* sounds = view->Add<SoundCollection>();
    View* clickView = view->AddChild("Click");
    clickView->SetActive(false);
    auto* click = clickView->Add<PlaySfx>();
    click->playOnAwake = false;
    clickView->SetActive(true);
    // Click is listed twice, the second time without a source, and the lookup must still give the
    // real one. Merging is left out entirely.
    sounds->collection = {{SoundId::Click, click}, {SoundId::Click, nullptr}};

    EXPECT_EQ(sounds->GetSfx(SoundId::Click), click);
    EXPECT_EQ(sounds->GetSfx(SoundId::Merging), nullptr);
    sounds->Play(SoundId::Merging);
    EXPECT_TRUE(tw.audio().played.empty());
    // The error names the clip, so the log shows which sound was missing.
    EXPECT_EQ(tw.LogCount("sfx.merging", true), 1);

    // A source destroyed with its view reads as none.
    tw.world().DestroyImmediate(clickView);
    EXPECT_EQ(sounds->GetSfx(SoundId::Click), nullptr);
}

// ---- the sound setting ----

void SoundButtonScreen(World& world) {
    world.RegisterTemplate("SoundScreen", [](View& parent) {
        View* screen = parent.AddChild("SoundScreen");
        View* buttonView = screen->AddChild("SoundButton");
        buttonView->sizeDelta = {120, 120};
        buttonView->Add<Image>();
        buttonView->Add<Button>();
        View* iconView = buttonView->AddChild("Icon");
        auto* icon = iconView->Add<Image>();
        // The icon lies over the button, so it is taken out of hit testing to let the click reach
        // the button's own view.
        icon->raycastTarget = false;
        buttonView->Add<SfxButton>()->icon = icon;
        return screen;
    });
}

TEST(SfxButtonTest, FirstRunIsOnAndEachClickFlipsTheStoredSetting) {
    TestWorld tw(SoundButtonScreen);
    tw.world().LoadScreen("SoundScreen");
    EXPECT_TRUE(SfxButton::IsOn());
    tw.RunFrames(1);
    EXPECT_FALSE(tw.store().HasKey("Sfx"));  // starting writes nothing
    EXPECT_TRUE(tw.audio().IsMasterOn());
    auto* icon = tw.Require("Icon").Get<Image>();
    EXPECT_EQ(icon->sprite, IconSprite(icons::kVolumeUp));

    ASSERT_TRUE(tw.Click("SoundButton"));
    // The default of -1 tells a stored 0 from a missing key.
    EXPECT_EQ(tw.store().GetInt("Sfx", -1), 0);
    EXPECT_FALSE(SfxButton::IsOn());
    EXPECT_FALSE(tw.audio().IsMasterOn());
    EXPECT_EQ(icon->sprite, IconSprite(icons::kVolumeOff));

    // The next start applies the stored state, and sounds played then are muted.
    tw.Restart();
    // The master switch is on again after the restart and goes off only when the loaded screen's
    // button has started, so the order of these checks matters.
    EXPECT_TRUE(tw.audio().IsMasterOn());
    tw.world().LoadScreen("SoundScreen");
    tw.RunFrames(1);
    EXPECT_FALSE(tw.audio().IsMasterOn());
    // With the clips registered, the silence checked below comes from the switch and not from a
    // missing clip. The request is still recorded, marked as inaudible.
    RegisterSoundClips(tw.audio());
    tw.audio().Play(SoundClipName(SoundId::Click), 1, 1);
    EXPECT_FALSE(tw.audio().played.back().audible);

    ASSERT_TRUE(tw.Click("SoundButton"));
    EXPECT_EQ(tw.store().GetInt("Sfx", -1), 1);
    EXPECT_TRUE(tw.audio().IsMasterOn());
}

TEST(SfxButtonTest, AStoredValueOtherThanOneIsOff) {
    TestWorld tw;
    // On is stored as exactly 1, so other numbers do not count as true, not even 2.
    for (int stored : {0, 2, -1}) {
        tw.store().SetInt("Sfx", stored);
        EXPECT_FALSE(SfxButton::IsOn()) << stored;
    }
    tw.store().SetString("Sfx", "1");  // a key of the other kind reads as absent
    EXPECT_TRUE(SfxButton::IsOn());
}

}  // namespace
}  // namespace septet
