/*
 * Starts the advertising service through a record kept by the world, so that start-up runs once
 * while controllers come and go with screens. Awake claims the instance in that record, then
 * passes the record to the service as its listener. The service's reports go on to static methods,
 * which need no live controller, and a successful one shows the banner.
 */
#include "economy/ads_controller.h"

#include "economy/ads_ids.h"
#include "platform/log.h"
#include "platform/object.h"
#include "platform/world.h"

namespace septet {

namespace {

// Lives as long as the world, so the service may call back at any time, even after a screen load took
// the controller that started it.
struct AdsControllerShared : AdsInitListener {
    Ref<AdsController> instance;
    bool bootstrapped = false;

    void OnInitializationComplete() override { AdsController::OnInitializationComplete(); }
    void OnInitializationFailed(AdsInitError error, const std::string& message) override {
        AdsController::OnInitializationFailed(error, message);
    }
};

}  // namespace

AdsController* AdsController::Instance() {
    World* w = World::Current();
    return w ? w->Service<AdsControllerShared>().instance.get() : nullptr;
}

std::string AdsController::GameId() { return AdsGameId::android; }

void AdsController::Awake() {
    auto& shared = world().Service<AdsControllerShared>();
    if (shared.instance && shared.instance.get() != this) {
        world().Destroy(&view());
        return;
    }
    shared.instance = this;
    // A later screen's copy stops here: it has become the instance, and the service keeps the
    // listener it was given.
    if (shared.bootstrapped) return;
    // Set before the support check, so an unsupported service is not tried again by later copies.
    shared.bootstrapped = true;

    AdsService& ads = world().ads();
    if (!ads.IsSupported()) return;
    ads.Initialize(GameId(), true, false, &shared);
    ads.SetBannerPosition(BannerPosition::BottomCenter);
    Log::Debug("Advertisement.");
}

void AdsController::OnInitializationComplete() {
    Log::Debug("Advertisement initialization complete.");
    World::Get().ads().ShowBanner(PlacementId::Banner);
}

void AdsController::OnInitializationFailed(AdsInitError error, const std::string& message) {
    Log::Error(std::string("Advertisement initialization failed: ") + AdsInitErrorName(error) + " - " + message);
}

}  // namespace septet
