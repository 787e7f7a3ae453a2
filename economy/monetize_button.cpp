/*
 * Shows one of four overlapping views according to the price type, the coin balance and whether a
 * rewarded video is ready, and turns clicks and video results into coins taken, videos counted or
 * coins granted. A click on a video button only sets a flag and asks the ads service for a video;
 * OnAdsFinish later reads that flag to decide what the video pays for. Videos towards an item are
 * stored in the progress record, so they outlive the group, while the flags do not. SetPrice must
 * come before the clicks, because they are judged against the item and price it stores.
 */
#include "economy/monetize_button.h"

#include "economy/ads_ids.h"
#include "framework/state/user_progress.h"
#include "platform/log.h"
#include "platform/sprites.h"
#include "platform/world.h"

namespace septet {

int MonetizeButton::GetPurchaseProgress() const { return UserProgress::Current().GetItemPurchaseProgress(item_); }

void MonetizeButton::SetPurchaseProgress(int value) { UserProgress::Current().SetItemPurchaseProgress(item_, value); }

// Registers for ad events and keeps the service pointer, so that OnDestroy leaves the same service
// it joined.
void MonetizeButton::Awake() {
    // The buttons may live outside this group's subtree and outlast it.
    if (buy) Listen(buy->onClick, [this] { OnBuyClick(); });
    if (watchAds) Listen(watchAds->onClick, [this] { OnWatchAdsClick(); });
    if (getCoins) Listen(getCoins->onClick, [this] { OnGetCoinsClick(); });
    ads_ = &world().ads();
    ads_->AddListener(this);
}

// Coin changes are not followed, so the choice of view is made afresh whenever the group is
// enabled.
void MonetizeButton::OnEnable() { UpdateButtons(); }

void MonetizeButton::OnDestroy() {
    // ads_ is still null if Awake never ran, and then there is no registration to undo.
    if (ads_) ads_->RemoveListener(this);
    ads_ = nullptr;
}

void MonetizeButton::SetPrice(const std::string& item, const Price& price) {
    item_ = item;
    price_ = price;
    // Switching views can run other code that destroys this group, so self is tested before any
    // member is read again.
    Ref<MonetizeButton> self(this);
    UpdateButtons();
    // The stored count is compared whatever the price type: with 3 videos on record a price of 3
    // completes here, while a price of 5 waits.
    if (self && GetPurchaseProgress() >= price_.value) PurchaseComplete.Raise();
}

void MonetizeButton::UpdateButtons() {
    // All the views are hidden first and a single one is shown at the end, so two can never stay
    // visible together. Views that were not set are skipped.
    for (View* v : {buy ? &buy->view() : nullptr, getCoins ? &getCoins->view() : nullptr,
                    watchAds ? &watchAds->view() : nullptr, loading.get()})
        if (v) v->SetActive(false);

    bool videoReady = world().ads().IsReady(PlacementId::RewardedVideo);
    // Loading is the fallback when the video is not ready or the wanted button was not set. For a
    // price of 100 coins, a balance of 100 shows buy; a balance of 80 shows getCoins if a video is
    // ready, otherwise loading.
    View* shown = loading.get();
    if (price_.type == PriceType::Ads) {
        if (videoReady && watchAds) shown = &watchAds->view();
    } else if (price_.type == PriceType::Coins) {
        if (UserProgress::Current().Coins() >= price_.value) {
            if (buy) shown = &buy->view();
        } else if (videoReady && getCoins) {
            shown = &getCoins->view();
        }
    }
    if (shown) shown->SetActive(true);
}

void MonetizeButton::OnBuyClick() {
    UserProgress& progress = UserProgress::Current();
    // The group does not follow coin changes, so the balance may have dropped since buy was shown (coins
    // spent elsewhere): never sell below the price, show the right choice instead.
    if (progress.Coins() < price_.value) {
        UpdateButtons();
        return;
    }
    // The coins are taken before the event, so its handlers see the reduced balance. No member is
    // used after the event, which lets a handler destroy the group.
    progress.SetCoins(progress.Coins() - price_.value);
    PurchaseComplete.Raise();
}

void MonetizeButton::OnWatchAdsClick() {
    // Set before the request, so the flag is already up should the result arrive during Show.
    isWatchAdsClicked = true;
    world().ads().Show(PlacementId::RewardedVideo);
}

void MonetizeButton::OnGetCoinsClick() {
    isGetCoinsClicked = true;
    world().ads().Show(PlacementId::RewardedVideo);
}

void MonetizeButton::OnAdsReady(const std::string& placementId) {
    if (placementId == PlacementId::RewardedVideo) UpdateButtons();
}

void MonetizeButton::OnAdsError(const std::string& message) { Log::Error(message); }

void MonetizeButton::OnAdsStart(const std::string&) {}

void MonetizeButton::OnAdsFinish(const std::string& placementId, ShowResult result) {
    if (placementId != PlacementId::RewardedVideo) return;
    // A video that did not finish pays nothing; only the pending request is dropped, so that a
    // later video is not credited to it.
    if (result != ShowResult::Finished) {
        if (isWatchAdsClicked) isWatchAdsClicked = false;
        else isGetCoinsClicked = false;
        return;
    }
    // The result names only the placement, so the flags tell whether this group asked for the
    // video. With neither set, nothing is paid.
    if (isWatchAdsClicked) {
        isWatchAdsClicked = false;
        // The new count is stored before it is compared: at a price of 3 with 2 watched, this
        // video makes 3 and completes the purchase.
        SetPurchaseProgress(GetPurchaseProgress() + 1);
        if (GetPurchaseProgress() >= price_.value) {
            // The owner may destroy this group when the item is paid.
            Ref<MonetizeButton> self(this);
            PurchaseComplete.Raise();
            if (!self) return;
        }
        UpdateButtons();
    } else if (isGetCoinsClicked) {
        isGetCoinsClicked = false;
        UserProgress& progress = UserProgress::Current();
        progress.SetCoins(progress.Coins() + AdsReward);
        UpdateButtons();
    }
}

namespace {

const Color kWhite = Color::White();

// The corner radius of 80 is half the height, which makes the ends round. An icon of 0 means no
// icon, and the label then gets 780 - 120 = 660 of width instead of 460.
Button* MakePill(View& group, const std::string& name, Color fill, uint32_t icon, const std::string& label) {
    View* v = group.AddChild(name);
    v->sizeDelta = {780, 160};
    auto* bg = v->Add<Image>();
    bg->color = fill;
    bg->cornerRadius = 80;
    if (icon) {
        View* glyph = v->AddChild("Icon");
        glyph->anchorMin = glyph->anchorMax = {0, 0.5f};
        glyph->anchoredPosition = {110, 0};
        glyph->sizeDelta = {72, 72};
        auto* img = glyph->Add<Image>();
        img->sprite = IconSprite(icon);
        img->color = kWhite;
        // The icon lets the pointer through, so a tap on it counts for the button.
        img->raycastTarget = false;
    }
    View* textView = v->AddChild("Label");
    textView->Stretch();
    textView->sizeDelta = {icon ? -320.0f : -120.0f, 0};
    auto* text = textView->Add<Text>();
    text->text = label;
    text->fontSize = 56;
    text->color = kWhite;
    return v->Add<Button>();
}

}  // namespace

MonetizeButton* BuildMonetizeButton(View& parent, const std::string& name) {
    View* group = parent.AddChild(name);
    group->sizeDelta = {780, 160};
    Button* buy = MakePill(*group, "Buy", Color{0.20f, 0.66f, 0.33f, 1}, icons::kShoppingCart, "Buy");
    Button* watchAds = MakePill(*group, "WatchAds", Color{0.16f, 0.47f, 0.85f, 1}, icons::kPlayCircle, "Watch video");
    char reward[32];
    // The label is made from AdsReward, so the promised coins and the coins paid cannot differ.
    std::snprintf(reward, sizeof reward, "+%d coins", MonetizeButton::AdsReward);
    Button* getCoins = MakePill(*group, "GetCoins", Color{0.93f, 0.60f, 0.10f, 1}, icons::kVideo, reward);

    View* loading = group->AddChild("Loading");
    loading->sizeDelta = {780, 160};
    auto* bg = loading->Add<Image>();
    bg->color = Color{0.16f, 0.47f, 0.85f, 0.45f};
    bg->cornerRadius = 80;
    View* glyph = loading->AddChild("Icon");
    glyph->anchorMin = glyph->anchorMax = {0, 0.5f};
    glyph->anchoredPosition = {110, 0};
    glyph->sizeDelta = {64, 64};
    auto* hourglass = glyph->Add<Image>();
    hourglass->sprite = IconSprite(icons::kHourglass);
    hourglass->color = kWhite.WithAlpha(0.85f);
    hourglass->raycastTarget = false;
    View* textView = loading->AddChild("Label");
    textView->Stretch();
    textView->sizeDelta = {-320, 0};
    auto* text = textView->Add<Text>();
    text->text = "Loading video\xE2\x80\xA6";
    text->fontSize = 52;
    text->color = kWhite.WithAlpha(0.85f);

    // Added last and through the constructor, because Awake connects only the buttons that are
    // already set.
    return group->Add<MonetizeButton>(buy, watchAds, getCoins, loading);
}

}  // namespace septet
