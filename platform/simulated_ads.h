// The advertising service of the real program. There is no ad network: a "video" is a clearly labelled
// placeholder that plays for a few seconds over the whole screen and can be skipped, and the banner is a
// labelled strip. Results come back through the listeners as a network's would.
#pragma once

#include <map>
#include <string>

#include "platform/object.h"
#include "platform/services.h"

namespace septet {

class View;
class SimulatedAdsHook;

class SimulatedAds : public AdsService {
public:
    // View names, for tests and screenshots.
    static constexpr const char* kHostName = "SimulatedAds";
    static constexpr const char* kVideoName = "SimulatedAdsVideo";
    static constexpr const char* kSkipName = "SimulatedAdsSkip";
    static constexpr const char* kProgressName = "SimulatedAdsProgress";
    static constexpr const char* kCountdownName = "SimulatedAdsCountdown";
    static constexpr const char* kBannerName = "SimulatedAdsBanner";
    static constexpr const char* kVideoTitle = "Sample video \xE2\x80\x94 no ads in this build";
    static constexpr const char* kBannerTitle = "Banner placeholder \xE2\x80\x94 no ads in this build";

    // The placements it serves.
    std::string rewardedPlacement = "Rewarded_Android";
    std::string bannerPlacementId = "Banner_Android";
    // Seconds of real time.
    float loadSeconds = 1.5f;
    float videoSeconds = 5;
    // Drawing orders of the layers: above everything the games put up.
    int videoSortingOrder = 32000;
    int bannerSortingOrder = 31000;

    SimulatedAds() = default;
    ~SimulatedAds() override;

    bool IsSupported() const override { return true; }
    // Completes at once (an empty game id fails). Without per-placement loading the rewarded placement
    // starts loading now.
    void Initialize(const std::string& gameId, bool testMode, bool perPlacementLoading,
                    AdsInitListener* listener) override;
    bool IsReady(const std::string& placementId) const override;
    void Load(const std::string& placementId) override;
    // Covers the screen with the placeholder and stops game time until it ends. A placement that is not
    // ready reports an error and Failed.
    void Show(const std::string& placementId) override;
    bool IsShowing() const override { return showing_; }
    void SetBannerPosition(BannerPosition position) override;
    void ShowBanner(const std::string& placementId) override;
    void HideBanner() override;

    // Advances loading and the video by real time; at most once per world frame. Its own view hook calls
    // it every frame, so nothing else has to (a backend may, harmlessly).
    void Tick(float unscaledDelta);
    // Ends the video on screen without reward, as its skip control and the Escape key do.
    void Skip();

    bool IsInitialized() const { return initialized_; }
    const std::string& GameId() const { return gameId_; }
    bool TestMode() const { return testMode_; }
    // Part of the current video played, 0..1.
    float VideoProgress() const;

private:
    friend class SimulatedAdsHook;

    struct Loading {
        bool ready = false;
        bool loading = false;
        float remaining = 0;
    };

    void StartLoading(const std::string& placementId);
    bool Busy() const;
    // Keeps the world from counting as idle while something is loading or playing, so a backend that sleeps
    // when idle does not delay the ready signal.
    void KeepAwake();
    void EndVideo(ShowResult result);
    // The view that carries the frame hook, the video and the banner, made under the current world's root.
    View* EnsureHost();
    void HostDestroyed();
    void BuildVideo(View& host);
    void BuildBanner(View& host);
    void PlaceBanner();
    void RefreshVideo();

    bool initialized_ = false;
    std::string gameId_;
    bool testMode_ = false;
    std::map<std::string, Loading> placements_;

    bool showing_ = false;
    std::string showingPlacement_;
    float elapsed_ = 0;
    long long lastTickFrame_ = -1;
    bool keepingAwake_ = false;

    Ref<View> host_;
    Ref<SimulatedAdsHook> hook_;
    Ref<View> video_;
    Ref<View> banner_;
};

}  // namespace septet
