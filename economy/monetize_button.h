// The button group that sells one item: spend coins, watch videos towards a video price, or watch a
// video for coins when the balance is short.
#pragma once

#include <string>

#include "economy/price.h"
#include "platform/event.h"
#include "platform/object.h"
#include "platform/services.h"
#include "platform/view.h"
#include "platform/widgets.h"

namespace septet {

// Exactly one of its four views is shown at a time. The owner gives it the item and price with SetPrice
// and records the item when PurchaseComplete is raised; the button itself only takes the coins or counts
// the videos.
//
// Building one: the four views are set by whoever builds the group, before the component wakes — either
// by a template (World::Instantiate wakes components only once the whole subtree is built), or through the
// constructor. `buy`, `watchAds` and `getCoins` are Buttons on views that take the pointer; `loading` is
// any view. BuildMonetizeButton below makes a group with the standard look.
class MonetizeButton : public Behaviour, public AdsListener {
public:
    // Coins for one finished video watched through getCoins.
    static constexpr int AdsReward = 25;

    MonetizeButton() = default;
    MonetizeButton(Button* buy, Button* watchAds, Button* getCoins, View* loading)
        : buy(buy), watchAds(watchAds), getCoins(getCoins), loading(loading) {}

    Ref<Button> buy;       // spend coins
    Ref<Button> watchAds;  // one video towards a video price
    Ref<Button> getCoins;  // one video for AdsReward coins
    Ref<View> loading;     // the needed video is not ready

    // A video was asked for through that button and has not ended yet. In memory only.
    bool isWatchAdsClicked = false;
    bool isGetCoinsClicked = false;

    // The item is paid.
    Event<> PurchaseComplete;

    const std::string& Item() const { return item_; }
    const Price& GetPrice() const { return price_; }
    // Videos watched so far towards the item, as stored in the progress record.
    int GetPurchaseProgress() const;
    void SetPurchaseProgress(int value);

    // Shows the right view; completes at once when the stored progress already covers the price (so a
    // price of 0 completes immediately).
    void SetPrice(const std::string& item, const Price& price);
    void UpdateButtons();

    void OnBuyClick();
    void OnWatchAdsClick();
    void OnGetCoinsClick();

    void OnAdsReady(const std::string& placementId) override;
    void OnAdsError(const std::string& message) override;
    void OnAdsStart(const std::string& placementId) override;
    void OnAdsFinish(const std::string& placementId, ShowResult result) override;

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDestroy() override;

private:
    std::string item_;
    Price price_;
    AdsService* ads_ = nullptr;
};

// A group with the standard look: four pill buttons of 780 × 160 in one place ("Buy", "Watch video",
// "+25 coins", "Loading video…"), named Buy, WatchAds, GetCoins and Loading under a view of the given
// name. Works inside and outside templates.
MonetizeButton* BuildMonetizeButton(View& parent, const std::string& name = "MonetizeButton");

}  // namespace septet
