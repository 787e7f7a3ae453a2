/*
 * Drives the simulated ads backend through a World that is stepped by hand at a sixtieth of a
 * second, so loads and videos finish after a countable number of frames rather than by waiting.
 * The fixture hands the backend to the world and keeps a raw pointer to call it; callbacks come
 * back to a recorder that stores them as strings. Tests follow the order initialise, load, show,
 * finish, and check the recorded strings together with the world's clock, log and view tree.
 */
#include "platform/simulated_ads.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/world.h"

namespace septet {
namespace {

constexpr float kStep = 1.0f / 60.0f;
const char* const kRewarded = "Rewarded_Android";
const char* const kBanner = "Banner_Android";

// Turns callbacks into flat strings so that a test can count an exact event, placement id and
// result included. The error callback drops its argument, so every error counts under the one
// string "error".
struct Recorder : AdsListener, AdsInitListener {
    std::vector<std::string> events;
    void OnAdsReady(const std::string& id) override { events.push_back("ready " + id); }
    void OnAdsError(const std::string&) override { events.push_back("error"); }
    void OnAdsStart(const std::string& id) override { events.push_back("start " + id); }
    void OnAdsFinish(const std::string& id, ShowResult r) override {
        events.push_back(std::string("finish ") + id + " " + ShowResultName(r));
    }
    void OnInitializationComplete() override { events.push_back("init complete"); }
    void OnInitializationFailed(AdsInitError e, const std::string&) override {
        events.push_back(std::string("init failed ") + AdsInitErrorName(e));
    }
    // Compares whole strings: "finish Rewarded_Android" alone would match nothing, because the
    // result name is part of the event.
    int Count(const std::string& event) const {
        int n = 0;
        for (auto& e : events) n += e == event;
        return n;
    }
};

class SimulatedAdsTest : public ::testing::Test {
protected:
    SimulatedAdsTest() {
        WorldServices services;
        auto simulated = std::make_unique<SimulatedAds>();
        // The raw pointer has to be taken before the move, which leaves the unique_ptr null.
        ads = simulated.get();
        services.ads = std::move(simulated);
        world = std::make_unique<World>(std::move(services));
        world->log().echoToStderr = false;
        ads->AddListener(&recorder);
    }

    // Rounds to the nearest whole frame instead of truncating, so float error cannot lose a step:
    // 1.6 s gives 96 frames and 0.2 s gives 12.
    void Run(float seconds) {
        int frames = (int)(seconds / kStep + 0.5f);
        for (int i = 0; i < frames; ++i) world->Step(kStep);
    }
    // Press and release fall in separate frames, so a tap also moves the world on by two steps,
    // which counts towards a running load or video.
    void Tap(Vec2 p) {
        world->PointerDown(p);
        world->Step(kStep);
        world->PointerUp(p);
        world->Step(kStep);
    }
    Vec2 CentreOf(const View& v) { return v.LocalToWorld().Apply(v.rect().center()); }
    // Leaves the rewarded video loaded. A failed ASSERT returns from this helper alone; the
    // calling test carries on.
    void InitAndLoad() {
        ads->Initialize("game", true, false, &recorder);
        Run(1.6f);
        ASSERT_TRUE(ads->IsReady(kRewarded));
    }
    // Accepts null, so a missing view or Text shows up as a text mismatch instead of a crash.
    std::string TextOf(View* v) {
        auto* t = v ? v->Get<Text>() : nullptr;
        return t ? t->text : std::string();
    }

    Recorder recorder;  // outlives the world
    SimulatedAds* ads = nullptr;
    // Declared last and therefore destroyed first, while the recorder registered with the backend
    // is still alive; ads dangles from then on.
    std::unique_ptr<World> world;
};

TEST_F(SimulatedAdsTest, RewardedVideoIsReadyAfterTheLoad) {
    EXPECT_FALSE(ads->IsReady(kRewarded));
    ads->Initialize("game", true, false, &recorder);
    // No frame has run yet: completion is reported from inside Initialize.
    EXPECT_EQ(recorder.Count("init complete"), 1);
    EXPECT_TRUE(ads->IsInitialized());
    // 84 frames here and 12 more below bracket the load, which ends between 1.4 and 1.6 seconds.
    Run(1.4f);
    EXPECT_FALSE(ads->IsReady(kRewarded));
    EXPECT_EQ(recorder.Count("ready Rewarded_Android"), 0);
    EXPECT_FALSE(world->IsIdle()) << "a backend must not sleep through the load";
    Run(0.2f);
    EXPECT_TRUE(ads->IsReady(kRewarded));
    EXPECT_EQ(recorder.Count("ready Rewarded_Android"), 1);
    EXPECT_TRUE(world->IsIdle());
    EXPECT_FALSE(ads->IsReady(kBanner));
    Run(3);
    EXPECT_EQ(recorder.Count("ready Rewarded_Android"), 1) << "ready is told once per load";
}

TEST_F(SimulatedAdsTest, LoadingRunsInRealTimeAndCanWaitForAnExplicitLoad) {
    world->clock().timeScale = 0;
    ads->Initialize("game", true, true, &recorder);
    // Longer than a load takes, so one started by Initialize would already be ready.
    Run(2);
    EXPECT_FALSE(ads->IsReady(kRewarded)) << "per-placement loading waits for Load";
    ads->Load(kRewarded);
    Run(1.6f);
    EXPECT_TRUE(ads->IsReady(kRewarded)) << "a stopped game clock does not stop loading";
}

TEST_F(SimulatedAdsTest, EmptyGameIdFailsInitialisation) {
    ads->Initialize("", true, false, &recorder);
    EXPECT_EQ(recorder.Count("init failed INVALID_ARGUMENT"), 1);
    EXPECT_FALSE(ads->IsInitialized());
    Run(2);
    EXPECT_FALSE(ads->IsReady(kRewarded));
}

TEST_F(SimulatedAdsTest, VideoCoversTheScreenStopsGameTimeAndFinishes) {
    InitAndLoad();
    // A game button filling the screen, under the video.
    View* under = world->root().AddChild("Under");
    under->Stretch();
    under->Add<Image>();
    int gameTaps = 0;
    under->Add<Button>()->onClick.Subscribe([&] { ++gameTaps; });

    // A value other than the default 1, so that the check after the video can tell restoring the
    // old scale from resetting it.
    world->clock().timeScale = 0.5f;
    ads->Show(kRewarded);
    EXPECT_TRUE(ads->IsShowing());
    EXPECT_EQ(recorder.Count("start Rewarded_Android"), 1);
    EXPECT_FALSE(ads->IsReady(kRewarded)) << "a video plays once";
    EXPECT_EQ(world->clock().timeScale, 0);

    View* video = world->FindView(SimulatedAds::kVideoName);
    ASSERT_NE(video, nullptr);
    EXPECT_TRUE(video->ActiveInHierarchy());
    EXPECT_EQ(TextOf(video->Find("Title")), SimulatedAds::kVideoTitle);
    EXPECT_NE(world->FindView(SimulatedAds::kSkipName), nullptr);

    double gameTime = world->clock().time;
    Run(0.1f);
    Tap({540, 500});
    EXPECT_EQ(gameTaps, 0) << "the video takes every tap";
    // With the 6 frames before the tap and the tap's own 2, this makes 128 frames, about 2.13 s of
    // video, for the progress bounds below. The later 180 frames bring it to about 5.13 s, past
    // the end.
    Run(2);
    EXPECT_EQ(world->clock().time, gameTime) << "game time stands still";
    EXPECT_EQ(world->clock().timeScale, 0);
    auto* fill = world->FindView(SimulatedAds::kProgressName)->Get<Image>();
    EXPECT_NEAR(fill->fillAmount, ads->VideoProgress(), 1e-6f);
    EXPECT_GT(ads->VideoProgress(), 0.4f);
    EXPECT_LT(ads->VideoProgress(), 0.5f);
    EXPECT_EQ(recorder.Count("finish Rewarded_Android Finished"), 0);

    Run(3);
    EXPECT_EQ(recorder.Count("finish Rewarded_Android Finished"), 1);
    EXPECT_FALSE(ads->IsShowing());
    EXPECT_EQ(world->clock().timeScale, 0.5f);
    EXPECT_EQ(world->FindView(SimulatedAds::kVideoName), nullptr);
    // The same tap now reaches the button, which shows that the earlier zero came from the video
    // on top and not from a button that never worked.
    Tap({540, 500});
    EXPECT_EQ(gameTaps, 1);

    // The next video loads by itself.
    Run(1.6f);
    EXPECT_TRUE(ads->IsReady(kRewarded));
    // The first of the two came from InitAndLoad.
    EXPECT_EQ(recorder.Count("ready Rewarded_Android"), 2);
}

TEST_F(SimulatedAdsTest, SkipReportsSkippedAndRestoresTime) {
    InitAndLoad();
    ads->Show(kRewarded);
    Run(1);
    Tap(CentreOf(*world->FindView(SimulatedAds::kSkipName)));
    EXPECT_EQ(recorder.Count("finish Rewarded_Android Skipped"), 1);
    EXPECT_FALSE(ads->IsShowing());
    EXPECT_EQ(world->clock().timeScale, 1);
    // Runs past the point where the video would have ended, so a finish left pending by the skip
    // would be caught.
    Run(6);
    EXPECT_EQ(recorder.Count("finish Rewarded_Android Finished"), 0);
    EXPECT_EQ(world->FindView(SimulatedAds::kVideoName), nullptr);
}

TEST_F(SimulatedAdsTest, VideoThatIsNotReadyFails) {
    ads->Show(kRewarded);  // before initialisation
    ads->Initialize("game", true, false, &recorder);
    ads->Show(kRewarded);  // still loading
    ads->Show(kBanner);    // not a video
    // Each refused Show still reports a finish, with the result Failed, so a caller waiting for
    // the outcome gets one.
    EXPECT_EQ(recorder.Count("finish Rewarded_Android Failed"), 2);
    EXPECT_EQ(recorder.Count("finish Banner_Android Failed"), 1);
    // Asking before the video has loaded is an ordinary moment, said at info level; asking for a
    // placement that is not a video is the caller's fault.
    EXPECT_EQ(recorder.Count("error"), 1);
    EXPECT_EQ(world->log().Count("not ready", LogLevel::Info), 2);
    EXPECT_EQ(world->log().Count("not ready", true), 0);
    EXPECT_FALSE(ads->IsShowing());
    EXPECT_EQ(world->clock().timeScale, 1);
    EXPECT_EQ(world->FindView(SimulatedAds::kVideoName), nullptr);
}

TEST_F(SimulatedAdsTest, BannerIsAStripAtTheBottom) {
    ads->ShowBanner(kBanner);
    EXPECT_EQ(recorder.Count("error"), 1) << "no banner before initialisation";
    EXPECT_EQ(world->FindView(SimulatedAds::kBannerName), nullptr);

    ads->Initialize("game", true, false, &recorder);
    ads->ShowBanner("Banner_Elsewhere");
    // An unknown placement adds a second error to the one from before initialisation.
    EXPECT_EQ(recorder.Count("error"), 2);
    ads->SetBannerPosition(BannerPosition::BottomCenter);
    ads->ShowBanner(kBanner);
    EXPECT_TRUE(ads->bannerVisible);
    world->Step(kStep);
    View* banner = world->FindView(SimulatedAds::kBannerName);
    ASSERT_NE(banner, nullptr);
    Vec3 corners[4];
    banner->GetWorldCorners(corners);
    // Corner 0 is the lower left and corner 2 the upper right, here of a strip 1080 wide and 120
    // high.
    EXPECT_NEAR(corners[0].x, 0, 1e-3f);
    EXPECT_NEAR(corners[0].y, 0, 1e-3f);
    EXPECT_NEAR(corners[2].x, 1080, 1e-3f);
    EXPECT_NEAR(corners[2].y, 120, 1e-3f);
    EXPECT_EQ(TextOf(banner->Find("Label")), SimulatedAds::kBannerTitle);

    // Moves the banner already on screen, with no step in between: on a screen 1920 high its lower
    // edge goes to 1920 - 120 = 1800.
    ads->SetBannerPosition(BannerPosition::TopCenter);
    banner->GetWorldCorners(corners);
    EXPECT_NEAR(corners[0].y, 1800, 1e-3f);
    EXPECT_NEAR(corners[2].y, 1920, 1e-3f);

    ads->HideBanner();
    world->Step(kStep);
    EXPECT_EQ(world->FindView(SimulatedAds::kBannerName), nullptr);
}

TEST_F(SimulatedAdsTest, ScreenLoadKeepsVideoAndBanner) {
    world->RegisterTemplate("Screen", [](View& parent) { return parent.AddChild("Screen"); });
    world->LoadScreen("Screen");
    InitAndLoad();
    ads->ShowBanner(kBanner);
    ads->Show(kRewarded);
    Run(1);
    // Replaces the screen while the video and banner are up; both must survive it.
    world->LoadScreen("Screen");
    EXPECT_NE(world->FindView(SimulatedAds::kVideoName), nullptr);
    EXPECT_NE(world->FindView(SimulatedAds::kBannerName), nullptr);
    EXPECT_TRUE(ads->IsShowing());
    // The reloaded screen restarts game time; the video stops it again and restores that value after.
    world->clock().timeScale = 1;
    // Rounds to exactly one frame, which is all the video gets to stop the clock again.
    Run(kStep);
    EXPECT_EQ(world->clock().timeScale, 0);
    Run(4.5f);
    EXPECT_EQ(recorder.Count("finish Rewarded_Android Finished"), 1);
    EXPECT_EQ(world->clock().timeScale, 1);
    // The world then ends with a video and the banner on screen.
    Run(1.6f);
    // Nothing closes this video, so the fixture tears the world down with it still showing.
    ads->Show(kRewarded);
    EXPECT_TRUE(ads->IsShowing());
}

}  // namespace
}  // namespace septet
