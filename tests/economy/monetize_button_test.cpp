/*
 * Plays through buying an item with the MonetizeButton group, for coins or for videos, with a
 * PriceLabel beside it showing the price or the videos left. SetPrice picks which view of the
 * group is shown; a click either spends coins or asks for a video, and the video's result later
 * adds to the item's progress or pays coins. PurchaseComplete is raised once the price is paid or
 * nothing is due. Coins and progress live in UserProgress, apart from the widgets.
 */
#include "economy/monetize_button.h"

#include <gtest/gtest.h>

#include <string>

#include "economy/ads_ids.h"
#include "economy/price_label.h"
#include "framework/state/user_progress.h"
#include "tests/support/harness.h"

namespace septet {
namespace {

const char* const kRewarded = "Rewarded_Android";

// The constructor builds the widgets into the test world, which owns them; the raw pointers here
// go stale at a restart or when a test destroys the group.
class MonetizeButtonTest : public ::testing::Test {
protected:
    MonetizeButtonTest() { Build(); }

    // Builds the group and a price label, as an owner's panel would; again after a restart.
    void Build() {
        View& panel = *tw.world().root().AddChild("Panel");
        panel.Stretch();
        button = BuildMonetizeButton(panel);
        label = BuildPriceLabel(panel);
        label->view().anchoredPosition = {0, 300};
        completions = 0;
        button->PurchaseComplete.Subscribe([this] { ++completions; });
    }
    // The label and the button are told separately; both need the same item and price to agree.
    void SetPrice(const std::string& item, Price price) {
        label->SetPrice(item, price);
        button->SetPrice(item, price);
    }
    // The names of the views of the group that are shown.
    std::string Shown() const {
        // Joined with a plus sign, so that two views shown at once, such as Buy+Loading, fail a
        // comparison with a single name.
        std::string out;
        View* views[] = {&button->buy->view(), &button->watchAds->view(), &button->getCoins->view(),
                         button->loading.get()};
        for (View* v : views)
            if (v->activeSelf()) out += (out.empty() ? "" : "+") + v->name;
        return out.empty() ? "none" : out;
    }
    std::string LabelText() const { return label->priceText->text; }
    UserProgress& Progress() { return UserProgress::Current(); }

    testing::TestWorld tw;
    MonetizeButton* button = nullptr;
    PriceLabel* label = nullptr;
    int completions = 0;
};

TEST_F(MonetizeButtonTest, BuyingWithEnoughCoins) {
    Progress().SetCoins(100);
    SetPrice("Rings", {PriceType::Coins, 60});
    EXPECT_EQ(Shown(), "Buy");
    EXPECT_EQ(LabelText(), "60");
    EXPECT_TRUE(label->coinIcon->activeSelf());
    EXPECT_FALSE(label->adsIcon->activeSelf());
    // 100 coins cover the price of 60, yet nothing is sold until the click.
    EXPECT_EQ(completions, 0);

    tw.Click("Buy");
    EXPECT_EQ(Progress().Coins(), 40);
    EXPECT_EQ(completions, 1);
    EXPECT_NE(tw.store().GetString("UserProgress").find("\"coins\":40"), std::string::npos);
}

TEST_F(MonetizeButtonTest, ShortOfCoinsOffersAVideoForCoins) {
    Progress().SetCoins(50);
    // The player is 50 coins short and a video pays 25, so two are needed: 50 to 75 to 100.
    SetPrice("Rings", {PriceType::Coins, 100});
    EXPECT_EQ(Shown(), "Loading") << "no video ready yet";
    tw.ads().SetReady(kRewarded);
    EXPECT_EQ(Shown(), "GetCoins");

    tw.Click("GetCoins");
    ASSERT_EQ(tw.ads().shown.size(), 1u);
    EXPECT_EQ(tw.ads().shown[0], kRewarded);
    tw.ads().Finish(ShowResult::Finished);
    EXPECT_EQ(Progress().Coins(), 75);
    EXPECT_EQ(Shown(), "GetCoins") << "still short";

    tw.Click("GetCoins");
    tw.ads().Finish(ShowResult::Finished);
    EXPECT_EQ(Progress().Coins(), 100);
    EXPECT_EQ(Shown(), "Buy");
    EXPECT_EQ(completions, 0) << "coins for videos buy nothing by themselves";
    tw.Click("Buy");
    EXPECT_EQ(Progress().Coins(), 0);
    EXPECT_EQ(completions, 1);
}

TEST_F(MonetizeButtonTest, BuyDoesNotSellBelowThePriceWhenCoinsWereSpentMeanwhile) {
    Progress().SetCoins(100);
    SetPrice("Rings", {PriceType::Coins, 60});
    ASSERT_EQ(Shown(), "Buy");
    Progress().SetCoins(10);  // spent on something else; the group does not follow coin changes
    EXPECT_EQ(Shown(), "Buy");
    tw.Click("Buy");
    EXPECT_EQ(Progress().Coins(), 10);
    EXPECT_EQ(completions, 0);
    // The click compares again, 10 against 60, and the group turns to its short-of-coins display,
    // which is Loading because no video is ready.
    EXPECT_EQ(Shown(), "Loading");
}

TEST_F(MonetizeButtonTest, VideoPriceIsCountedVideoByVideoAndSurvivesARestart) {
    // One of three videos was watched earlier, so two are left.
    Progress().SetItemPurchaseProgress("Classic", 1);
    tw.ads().SetReady(kRewarded);
    SetPrice("Classic", {PriceType::Ads, 3});
    EXPECT_EQ(LabelText(), "2");
    EXPECT_TRUE(label->adsIcon->activeSelf());
    EXPECT_FALSE(label->coinIcon->activeSelf());
    EXPECT_EQ(Shown(), "WatchAds");

    tw.Click("WatchAds");
    // The flag marks the open request as this button's own; the result clears it.
    EXPECT_TRUE(button->isWatchAdsClicked);
    tw.ads().Finish(ShowResult::Finished);
    EXPECT_FALSE(button->isWatchAdsClicked);
    EXPECT_EQ(Progress().GetItemPurchaseProgress("Classic"), 2);
    EXPECT_EQ(LabelText(), "1") << "the label follows the progress record";
    EXPECT_EQ(completions, 0);
    EXPECT_EQ(Shown(), "WatchAds");

    // The restart drops the widgets but keeps the store, so the progress of 2 has to come back
    // from what was saved.
    tw.Restart();
    Build();
    tw.ads().SetReady(kRewarded);
    SetPrice("Classic", {PriceType::Ads, 3});
    EXPECT_EQ(LabelText(), "1");
    EXPECT_EQ(completions, 0);
    tw.Click("WatchAds");
    tw.ads().Finish(ShowResult::Finished);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(LabelText(), "0");
    // The record reaches the price, 2 + 1 = 3, and keeps that value after the purchase.
    EXPECT_NE(tw.store().GetString("UserProgress").find("{\"item\":\"Classic\",\"value\":3}"), std::string::npos);
    EXPECT_EQ(Progress().Coins(), 0) << "videos towards a price pay no coins";

    label->SetPrice("Classic", {PriceType::Ads, 2});
    EXPECT_EQ(LabelText(), "0") << "a price lowered under the videos watched shows nothing due, not a negative count";
}

TEST_F(MonetizeButtonTest, SetPriceCompletesAtOnceWhenNothingIsDue) {
    struct Case {
        const char* what;
        Price price;
        int storedProgress;
        int expectedCompletions;
    };
    // A price with nothing due completes inside SetPrice. For videos the amount due is the price
    // minus the stored progress: 2 - 2 = 0 completes, 2 - 1 = 1 waits for a click.
    const Case cases[] = {
        {"free coin price", {PriceType::Coins, 0}, 0, 1},
        {"free video price", {PriceType::Ads, 0}, 0, 1},
        {"videos already watched", {PriceType::Ads, 2}, 2, 1},
        {"one video still due", {PriceType::Ads, 2}, 1, 0},
        {"coins due", {PriceType::Coins, 5}, 0, 0},
    };
    int item = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string name = "item" + std::to_string(item++);
        Progress().SetItemPurchaseProgress(name, c.storedProgress);
        completions = 0;
        button->SetPrice(name, c.price);
        EXPECT_EQ(completions, c.expectedCompletions);
    }
}

TEST_F(MonetizeButtonTest, VideoResultsOtherThanFinishedPayNothingAndEndTheRequest) {
    struct Case {
        const char* what;
        PriceType type;
        const char* clicked;
        ShowResult result;
    };
    // With no coins at hand the price type decides which view can be clicked: WatchAds for a video
    // price, GetCoins for a coin price.
    const Case cases[] = {
        {"skipped towards a price", PriceType::Ads, "WatchAds", ShowResult::Skipped},
        {"failed towards a price", PriceType::Ads, "WatchAds", ShowResult::Failed},
        {"skipped for coins", PriceType::Coins, "GetCoins", ShowResult::Skipped},
        {"failed for coins", PriceType::Coins, "GetCoins", ShowResult::Failed},
    };
    tw.ads().SetReady(kRewarded);
    int item = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string name = "item" + std::to_string(item++);
        SetPrice(name, {c.type, 500});
        completions = 0;
        tw.Click(c.clicked);
        tw.ads().Finish(c.result);
        EXPECT_FALSE(button->isWatchAdsClicked);
        EXPECT_FALSE(button->isGetCoinsClicked);
        // A finished video that someone else asked for (the last chance) pays nothing here either.
        tw.ads().Show(kRewarded);
        tw.ads().Finish(ShowResult::Finished);
        // Both flags are down, so the finished video finds no open request and adds neither
        // progress nor coins.
        EXPECT_EQ(Progress().GetItemPurchaseProgress(name), 0);
        EXPECT_EQ(Progress().Coins(), 0);
        EXPECT_EQ(completions, 0);
    }
}

TEST_F(MonetizeButtonTest, VideoThatCannotPlayFailsTheRequest) {
    SetPrice("Rings", {PriceType::Ads, 1});
    tw.ads().SetReady(kRewarded);
    tw.ads().ready[kRewarded] = false;  // gone without a signal, as when another video used it
    tw.Click("WatchAds");
    // No Finish is called: the failure comes back during the click itself and has to end the
    // request, or a later finished video would count for it.
    EXPECT_FALSE(button->isWatchAdsClicked);
    // Said once, as an info line: the tap came before the video had loaded, which is no fault.
    EXPECT_EQ(tw.log().Count("not ready", LogLevel::Info), 1);
    EXPECT_EQ(tw.LogCount("not ready"), 1);
    EXPECT_EQ(completions, 0);
}

TEST_F(MonetizeButtonTest, ResultsForOtherPlacementsAreIgnored) {
    tw.ads().SetReady(kRewarded);
    SetPrice("Rings", {PriceType::Ads, 1});
    tw.Click("WatchAds");
    // The handler is called directly with another placement. Neither a finish nor a skip there may
    // pay or end the request, which stays open for the real result below.
    button->OnAdsFinish("Banner_Android", ShowResult::Finished);
    button->OnAdsFinish("Banner_Android", ShowResult::Skipped);
    EXPECT_EQ(completions, 0);
    EXPECT_TRUE(button->isWatchAdsClicked);
    tw.ads().Finish(ShowResult::Finished);
    EXPECT_EQ(completions, 1);
}

TEST_F(MonetizeButtonTest, DisplayFollowsReadinessVisibilityAndPriceType) {
    Progress().SetCoins(1000);
    button->SetPrice("Rings", {PriceType::Ads, 2});
    EXPECT_EQ(Shown(), "Loading");
    tw.ads().SetReady(kRewarded);
    EXPECT_EQ(Shown(), "WatchAds");

    button->SetPrice("Rings", {static_cast<PriceType>(7), 2});
    EXPECT_EQ(Shown(), "Loading") << "an unknown price type sells nothing";

    // Hidden, then shown again after the balance changed: the group recomputes on becoming visible.
    button->SetPrice("Rings", {PriceType::Coins, 500});
    EXPECT_EQ(Shown(), "Buy");
    // A coin change does not refresh a group that is already shown, so becoming visible is when
    // the new balance counts: 100 against 500 is too little, and with a video ready that gives
    // GetCoins.
    button->view().SetActive(false);
    Progress().SetCoins(100);
    button->view().SetActive(true);
    EXPECT_EQ(Shown(), "GetCoins");
}

TEST_F(MonetizeButtonTest, EveryListeningButtonLogsAVideoError) {
    // The fixture's own button is the first listener and this one the second, hence two lines in
    // the log.
    BuildMonetizeButton(tw.world().root(), "Second");
    tw.ads().RaiseError("video network down");
    EXPECT_EQ(tw.LogCount("video network down", true), 2);
}

TEST_F(MonetizeButtonTest, DestroyedGroupHearsNoMoreResults) {
    tw.ads().SetReady(kRewarded);
    SetPrice("Rings", {PriceType::Ads, 1});
    tw.Click("WatchAds");
    // Destroyed between the click and the result. The group has to stop listening to the ad
    // service by then, or the result would run on a dead object.
    tw.world().DestroyImmediate(&button->view());
    tw.ads().Finish(ShowResult::Finished);
    EXPECT_EQ(Progress().GetItemPurchaseProgress("Rings"), 0);
    EXPECT_EQ(completions, 0);
}

TEST_F(MonetizeButtonTest, OwnerMayDestroyTheGroupWhenThePurchaseCompletes) {
    tw.ads().SetReady(kRewarded);
    // This handler runs inside the button's own signal, so after raising PurchaseComplete the
    // button must not touch its own members.
    button->PurchaseComplete.Subscribe([this] { tw.world().DestroyImmediate(&button->view()); });
    SetPrice("Rings", {PriceType::Ads, 1});
    tw.Click("WatchAds");
    tw.ads().Finish(ShowResult::Finished);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(tw.Find("MonetizeButton"), nullptr);
}

}  // namespace
}  // namespace septet
