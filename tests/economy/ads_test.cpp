/*
 * Drives the interval videos of ShowAds and the start-up of AdsController against the scripted ad
 * service of the test world. Show may start a video, and the test reports how it ended with
 * Finish. Both classes keep state beyond one instance: the time of the last video is shared
 * between ShowAds components, and the service is started once per run however many controllers
 * appear.
 */
#include <gtest/gtest.h>

#include <string>

#include "economy/ads_controller.h"
#include "economy/ads_ids.h"
#include "economy/show_ads.h"
#include "framework/state/user_progress.h"
#include "tests/support/harness.h"

namespace septet {
namespace {

const char* const kRewarded = "Rewarded_Android";

TEST(ShowAds, ShowsAtMostOneVideoPerIntervalAndNoneAtLaunch) {
    testing::TestWorld tw;
    tw.ads().SetReady(kRewarded);
    auto* showAds = tw.world().root().AddChild("Ads")->Add<ShowAds>();
    // Game time stands still, yet the interval has to run on: RunFor still moves the clock that
    // ShowAds reads.
    tw.world().clock().timeScale = 0;  // counted in real time

    // The launch counts as the start of an interval: at 29 seconds it is still running, at 31 it
    // is over.
    tw.RunFor(29);
    showAds->Show();
    EXPECT_TRUE(tw.ads().shown.empty()) << "nothing in the first interval after launch";

    tw.RunFor(2);
    showAds->Show();
    showAds->Show();
    EXPECT_EQ(tw.ads().shown.size(), 1u);
    tw.ads().Finish(ShowResult::Finished);
    EXPECT_NEAR(ShowAds::LastAdsTime(), 31, 0.05);

    // The interval is shared by every instance.
    auto* other = tw.world().root().AddChild("OtherAds")->Add<ShowAds>();
    // It is 51 seconds since launch but only 20 since the video at 31, which the other instance
    // showed.
    tw.RunFor(20);
    other->Show();
    EXPECT_EQ(tw.ads().shown.size(), 1u);

    tw.ads().ready[kRewarded] = false;
    // At 66 seconds the interval since 31 is over, so only the missing video holds this call back.
    tw.RunFor(15);
    showAds->Show();
    EXPECT_EQ(tw.ads().shown.size(), 1u) << "no video ready";
    EXPECT_NEAR(ShowAds::LastAdsTime(), 31, 0.05) << "a video that was not shown does not restart the interval";

    tw.ads().SetReady(kRewarded);
    showAds->Show();
    EXPECT_EQ(tw.ads().shown.size(), 2u);
    EXPECT_EQ(UserProgress::Current().Coins(), 0) << "no reward";
}

TEST(ShowAds, NothingOnceNoAdsIsBought) {
    testing::TestWorld tw;
    tw.ads().SetReady(kRewarded);
    // Bought before the component exists. The 40 seconds below are past the interval, so the
    // purchase alone explains why nothing is shown.
    UserProgress::Current().OnItemPurchased("no_ads");
    auto* showAds = tw.world().root().AddChild("Ads")->Add<ShowAds>();
    tw.RunFor(40);
    showAds->Show();
    EXPECT_TRUE(tw.ads().shown.empty());
}

class AdsControllerTest : public ::testing::Test {
protected:
    AdsController* AddController(const std::string& name = "AdsController") {
        return tw.world().root().AddChild(name)->Add<AdsController>();
    }
    testing::TestWorld tw;
};

TEST_F(AdsControllerTest, InitialisesTheServiceAndShowsTheBanner) {
    AdsController* controller = AddController();
    EXPECT_EQ(AdsController::Instance(), controller);
    EXPECT_TRUE(tw.ads().initialized);
    EXPECT_EQ(tw.ads().initializedGameId, AdsController::GameId());
    EXPECT_EQ(AdsController::GameId(), AdsGameId::android);
    EXPECT_EQ(tw.LogCount("Advertisement."), 1);
    EXPECT_EQ(tw.LogCount("Advertisement initialization complete."), 1);
    EXPECT_EQ(tw.LogCount("", true), 0);
    EXPECT_TRUE(tw.ads().bannerVisible);
    EXPECT_EQ(tw.ads().bannerPlacement, "Banner_Android");
    EXPECT_EQ(tw.ads().bannerPosition, BannerPosition::BottomCenter);
}

TEST_F(AdsControllerTest, InitialisationFailureIsLoggedOnce) {
    tw.ads().initFails = true;
    AddController();
    // The copy comes after a failed start and must not try a second one.
    AddController("Copy");
    tw.RunFrames(2);
    EXPECT_EQ(tw.LogCount("Advertisement initialization failed: INTERNAL_ERROR - scripted failure", true), 1);
    EXPECT_EQ(tw.LogCount("initialization", false), 1);
    EXPECT_FALSE(tw.ads().bannerVisible);
}

TEST_F(AdsControllerTest, UnsupportedServiceIsLeftAlone) {
    tw.ads().supported = false;
    EXPECT_NE(AddController(), nullptr);
    EXPECT_FALSE(tw.ads().initialized);
    EXPECT_TRUE(tw.ads().initializedGameId.empty());
    EXPECT_EQ(tw.LogCount("Advertisement"), 0);
    EXPECT_FALSE(tw.ads().bannerVisible);
}

TEST_F(AdsControllerTest, SecondCopyDestroysItselfAndAReloadedScreenDoesNotStartAgain) {
    AdsController* first = AddController();
    AddController("Copy");
    tw.RunFrames(1);
    EXPECT_EQ(tw.Find("Copy"), nullptr);
    EXPECT_EQ(AdsController::Instance(), first);

    tw.world().RegisterTemplate("Screen", [](View& parent) {
        View* screen = parent.AddChild("Screen");
        screen->AddChild("AdsController")->Add<AdsController>();
        return screen;
    });
    tw.world().LoadScreen("Screen");
    AdsController* onScreen = AdsController::Instance();
    ASSERT_NE(onScreen, nullptr);
    // The old and the new screen each bring a controller of the same name. One must be left as
    // Instance, and the log counts below stay at one over all the controllers made in this test.
    tw.world().ReloadScreen("Screen");
    tw.RunFrames(2);
    EXPECT_NE(AdsController::Instance(), nullptr) << "the copy on the reloaded screen carries on";
    EXPECT_NE(tw.Find("AdsController"), nullptr);
    EXPECT_EQ(tw.LogCount("Advertisement."), 1);
    EXPECT_EQ(tw.LogCount("Advertisement initialization complete."), 1);
}

TEST_F(AdsControllerTest, EachRunStartsTheServiceAgain) {
    AddController();
    tw.Restart();
    EXPECT_EQ(AdsController::Instance(), nullptr);
    AddController();
    EXPECT_TRUE(tw.ads().initialized);
    // One and not two: the restart empties the log and forgets that the service was started, so
    // this line belongs to the second run.
    EXPECT_EQ(tw.LogCount("Advertisement."), 1);
}

}  // namespace
}  // namespace septet
