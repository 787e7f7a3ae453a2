#include "economy/show_ads.h"

#include "economy/ads_ids.h"
#include "framework/state/user_progress.h"
#include "platform/world.h"

namespace septet {

namespace {
// One per world, so every run (and every test) starts at 0.
struct ShowAdsShared {
    double lastAdsTime = 0;
};
}  // namespace

double ShowAds::LastAdsTime() { return World::Get().Service<ShowAdsShared>().lastAdsTime; }

void ShowAds::Show() {
    if (UserProgress::Current().IsItemPurchased("no_ads")) return;
    World& w = World::Get();
    auto& shared = w.Service<ShowAdsShared>();
    double now = w.clock().unscaledTime;
    if (now - shared.lastAdsTime < interval) return;
    if (!w.ads().IsReady(PlacementId::Video)) return;
    shared.lastAdsTime = now;
    w.ads().Show(PlacementId::Video);
}

}  // namespace septet
