/*
 * Simulates loading and playing a rewarded video with timers, and draws the video and a banner as
 * views. A placement goes from loading to ready to shown, then back to loading. A hook behaviour
 * on a host view calls Tick each frame to move the timers, and Initialize must succeed before
 * anything loads or shows. Timers and flags live in the service and the views are built from them,
 * so a destroyed host can be replaced in the middle of a video.
 */
#include "platform/simulated_ads.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "platform/log.h"
#include "platform/sprites.h"
#include "platform/world.h"

namespace septet {

// Drives the service from the frame loop, so no backend has to.
class SimulatedAdsHook : public Behaviour {
public:
    explicit SimulatedAdsHook(SimulatedAds* owner) : owner(owner) {}
    SimulatedAds* owner;

protected:
    void Update() override {
        // Unscaled time, because Show pauses game time and the video must still advance.
        if (owner) owner->Tick(world().clock().unscaledDeltaTime);
    }
    void OnDestroy() override {
        if (owner) owner->HostDestroyed();
    }
};

namespace {

View* AddText(View& parent, const char* name, const std::string& text, float fontSize, Color color) {
    View* v = parent.AddChild(name);
    auto* t = v->Add<Text>();
    t->text = text;
    t->fontSize = fontSize;
    t->color = color;
    return v;
}

// Images ignore the pointer unless asked; the video backdrop, the skip control and the banner ask
// for it.
Image* AddImage(View& v, Color color, float cornerRadius = 0, bool raycast = false) {
    auto* img = v.Add<Image>();
    img->color = color;
    img->cornerRadius = cornerRadius;
    img->raycastTarget = raycast;
    return img;
}

}  // namespace

SimulatedAds::~SimulatedAds() {
    // Only when the service outlives the views it made (it normally ends with its world, after them).
    if (hook_) hook_->owner = nullptr;
    // With the owner cleared, the hook's OnDestroy skips HostDestroyed, which could otherwise put
    // up a new host for a service that is going away.
    if (host_) host_->world().DestroyImmediate(host_.get());
}

void SimulatedAds::Initialize(const std::string& gameId, bool testMode, bool perPlacementLoading,
                              AdsInitListener* listener) {
    if (gameId.empty()) {
        if (listener) listener->OnInitializationFailed(AdsInitError::InvalidArgument, "The game id is empty");
        return;
    }
    initialized_ = true;
    gameId_ = gameId;
    testMode_ = testMode;
    // Begins before the listener is told, so a Load of the same placement from
    // OnInitializationComplete finds it already loading and changes nothing.
    if (!perPlacementLoading) StartLoading(rewardedPlacement);
    if (listener) listener->OnInitializationComplete();
}

bool SimulatedAds::IsReady(const std::string& placementId) const {
    auto it = placements_.find(placementId);
    return it != placements_.end() && it->second.ready;
}

void SimulatedAds::Load(const std::string& placementId) {
    if (!initialized_) {
        NotifyError("The advertising service is not initialised; cannot load " + placementId);
        return;
    }
    if (placementId != rewardedPlacement) {
        NotifyError("Unknown video placement " + placementId);
        return;
    }
    StartLoading(placementId);
}

void SimulatedAds::StartLoading(const std::string& placementId) {
    Loading& state = placements_[placementId];
    // A repeated request neither restarts the countdown nor discards a loaded video.
    if (state.ready || state.loading) return;
    state.loading = true;
    state.remaining = loadSeconds;
    // The countdown needs the hook on the host to tick it. EnsureHost calls KeepAwake only when it
    // makes a host; the call after it covers a host that already exists.
    EnsureHost();
    KeepAwake();
}

// A visible banner does not count, since no timer runs for it.
bool SimulatedAds::Busy() const {
    return showing_ || std::any_of(placements_.begin(), placements_.end(), [](auto& p) { return p.second.loading; });
}

void SimulatedAds::KeepAwake() {
    if (keepingAwake_ || !hook_ || !Busy()) return;
    struct Local {
        // The service is passed as a parameter because a coroutine copies its parameters into its
        // frame; the captures of a lambda coroutine would be gone with the lambda while the
        // sequence still waits.
        static Sequence Run(SimulatedAds* ads) {
            co_await WaitUntil{[ads] { return !ads->Busy(); }};
            ads->keepingAwake_ = false;
        }
    };
    keepingAwake_ = true;
    hook_->StartSequence(Local::Run(this));
}

void SimulatedAds::Show(const std::string& placementId) {
    if (showing_) {
        Log::Error("A video is already on screen; " + placementId + " was not shown");
        return;
    }
    World* world = World::Current();
    auto it = placements_.find(placementId);
    if (placementId != rewardedPlacement) {
        NotifyError("Unknown video placement " + placementId);
        NotifyFinish(placementId, ShowResult::Failed);
        return;
    }
    if (!world || !initialized_ || it == placements_.end() || !it->second.ready) {
        ReportNotReady(placementId);
        return;
    }
    // A video plays once; the placement loads the next one afterwards.
    it->second.ready = false;
    showing_ = true;
    showingPlacement_ = placementId;
    elapsed_ = 0;
    // The pause is held under this service's address, and EndVideo releases it with the same one.
    world->PauseGameTime(this);
    // As showing_ is already set, a newly made host builds the video itself; the check on video_
    // prevents a second copy.
    if (View* host = EnsureHost())
        if (!video_) BuildVideo(*host);
    KeepAwake();
    // Comes last, so a listener that skips at once ends a video whose flags, pause and views are
    // all in place.
    NotifyStart(placementId);
}

void SimulatedAds::Skip() { EndVideo(ShowResult::Skipped); }

float SimulatedAds::VideoProgress() const {
    if (!showing_ || videoSeconds <= 0) return 0;
    return std::min(1.0f, elapsed_ / videoSeconds);
}

void SimulatedAds::EndVideo(ShowResult result) {
    // Makes a second end do nothing, so a listener calling Skip from its finish callback does not
    // cause another report.
    if (!showing_) return;
    showing_ = false;
    std::string placement = showingPlacement_;
    World* world = World::Current();
    // Released before the listeners hear of it, so a listener that stops time itself keeps it stopped.
    if (world) world->ResumeGameTime(this);
    if (video_) {
        // This may run inside the skip button's own click, so the view is hidden now and passed to
        // Destroy rather than DestroyImmediate.
        video_->SetActive(false);
        video_->world().Destroy(video_.get());
    }
    video_ = nullptr;
    // Restarted before the listeners are told, so they find the next video already on its way.
    StartLoading(placement);
    NotifyFinish(placement, result);
}

void SimulatedAds::Tick(float unscaledDelta) {
    if (World* world = World::Current()) {
        // A second call in the same frame would count its time twice. Without a world there is no
        // frame number, and each call counts.
        if (world->clock().frameCount == lastTickFrame_) return;
        lastTickFrame_ = world->clock().frameCount;
        EnsureHost();
    }
    std::vector<std::string> loaded;
    for (auto& [id, state] : placements_) {
        if (!state.loading) continue;
        // With loadSeconds at 1.5 and ticks of 0.5 s, this leaves 1.0, 0.5 and 0, so the third
        // tick makes the placement ready.
        state.remaining -= unscaledDelta;
        if (state.remaining <= 0) {
            state.loading = false;
            state.ready = true;
            loaded.push_back(id);
        }
    }
    if (showing_) {
        elapsed_ += unscaledDelta;
        // Comes after the loading loop, so the load EndVideo starts keeps its full time instead of
        // losing this frame's delta.
        if (elapsed_ >= videoSeconds) EndVideo(ShowResult::Finished);
        else RefreshVideo();
    }
    // Readiness is tested again because a listener called earlier in this tick may already have
    // shown the video and used it up.
    for (const auto& id : loaded)
        if (IsReady(id)) NotifyReady(id);
}

void SimulatedAds::SetBannerPosition(BannerPosition position) {
    // Stored first because PlaceBanner reads it; with no banner up, the position is kept for the
    // next BuildBanner.
    AdsService::SetBannerPosition(position);
    PlaceBanner();
}

void SimulatedAds::ShowBanner(const std::string& placementId) {
    if (!initialized_) {
        NotifyError("The advertising service is not initialised; cannot show the banner");
        return;
    }
    if (placementId != bannerPlacementId) {
        NotifyError("Unknown banner placement " + placementId);
        return;
    }
    AdsService::ShowBanner(placementId);
    if (View* host = EnsureHost())
        if (!banner_) BuildBanner(*host);
}

void SimulatedAds::HideBanner() {
    // Clears bannerVisible, without which the next host would bring the banner back.
    AdsService::HideBanner();
    if (banner_) {
        banner_->SetActive(false);
        banner_->world().Destroy(banner_.get());
    }
    banner_ = nullptr;
}

View* SimulatedAds::EnsureHost() {
    World* world = World::Current();
    if (!world) return nullptr;
    if (host_ && &host_->world() == world) return host_.get();
    View* host = world->root().AddChild(kHostName);
    host->Stretch();
    hook_ = host->Add<SimulatedAdsHook>(this);
    host_ = host;
    // A new host starts empty, so whatever the flags say is on screen is built again; the video
    // resumes from elapsed_, not from its start.
    if (showing_) BuildVideo(*host);
    if (bannerVisible) BuildBanner(*host);
    KeepAwake();
    return host;
}

void SimulatedAds::HostDestroyed() {
    // The references go first: EnsureHost could otherwise return the host being destroyed, and a
    // keepingAwake_ left true would stop KeepAwake from starting a sequence on the new hook.
    host_ = nullptr;
    hook_ = nullptr;
    video_ = nullptr;
    banner_ = nullptr;
    keepingAwake_ = false;  // its sequence ended with the hook
    // A screen load destroys every view under the root. The host comes straight back, so loading goes on
    // and the video and banner stay on screen. (When the whole world ends, the new host goes with it.)
    if (Busy() || bannerVisible) EnsureHost();
}

void SimulatedAds::BuildVideo(View& host) {
    const Color white = Color::White();
    View* v = host.AddChild(kVideoName);
    v->Stretch();
    v->overrideSorting = true;
    v->sortingOrder = videoSortingOrder;
    // Opaque and catching the pointer: nothing of the game shows or takes a tap meanwhile.
    AddImage(*v, Color{0.03f, 0.03f, 0.05f, 1}, 0, true);

    View* title = AddText(*v, "Title", kVideoTitle, 48, white);
    title->sizeDelta = {960, 80};
    title->anchoredPosition = {0, 480};

    View* frame = v->AddChild("Frame");
    frame->sizeDelta = {960, 540};
    frame->anchoredPosition = {0, 120};
    AddImage(*frame, Color{0.14f, 0.16f, 0.22f, 1}, 32);
    View* play = frame->AddChild("Play");
    play->sizeDelta = {180, 180};
    AddImage(*play, white.WithAlpha(0.8f))->sprite = IconSprite(icons::kPlayCircle);

    View* track = v->AddChild("ProgressTrack");
    track->sizeDelta = {960, 20};
    track->anchoredPosition = {0, -200};
    AddImage(*track, white.WithAlpha(0.2f), 10);
    View* fill = track->AddChild(kProgressName);
    fill->Stretch();
    AddImage(*fill, Color{1.0f, 0.76f, 0.15f, 1}, 10)->fillAmount = 0;

    View* countdown = AddText(*v, kCountdownName, "", 40, white.WithAlpha(0.8f));
    countdown->sizeDelta = {960, 60};
    countdown->anchoredPosition = {0, -270};

    View* skip = v->AddChild(kSkipName);
    // Anchored and pivoted at the top right corner, so the offset below keeps it 48 in from the
    // right and 96 down at any screen size.
    skip->anchorMin = skip->anchorMax = skip->pivot = {1, 1};
    skip->anchoredPosition = {-48, -96};
    skip->sizeDelta = {280, 120};
    AddImage(*skip, Color{0.19f, 0.19f, 0.23f, 1}, 56, true);
    View* skipLabel = AddText(*skip, "Label", "Skip", 44, white);
    skipLabel->Stretch();
    skip->Add<Button>()->onClick.Subscribe([this] { Skip(); });

    // Must be set before RefreshVideo, which does nothing without it and would leave the countdown
    // blank until the next tick.
    video_ = v;
    RefreshVideo();
}

void SimulatedAds::RefreshVideo() {
    if (!video_) return;
    if (View* fill = video_->FindDeep(kProgressName))
        if (auto* img = fill->Get<Image>()) img->fillAmount = VideoProgress();
    if (View* countdown = video_->FindDeep(kCountdownName)) {
        if (auto* text = countdown->Get<Text>()) {
            // Rounded up so that 0 appears only when the time is used up: in a 5 s video, 0.3 s
            // played leaves 4.7 and shows 5, and 4.2 s played leaves 0.8 and shows 1.
            int left = (int)std::ceil(std::max(0.0f, videoSeconds - elapsed_));
            char buffer[48];
            std::snprintf(buffer, sizeof buffer, "Reward in %d s", left);
            text->text = buffer;
        }
    }
}

void SimulatedAds::BuildBanner(View& host) {
    View* b = host.AddChild(kBannerName);
    b->overrideSorting = true;
    b->sortingOrder = bannerSortingOrder;
    // A banner takes the taps that land on it, as a real one would.
    AddImage(*b, Color{0.93f, 0.94f, 0.96f, 1}, 0, true);
    View* tag = b->AddChild("Tag");
    tag->anchorMin = tag->anchorMax = {0, 0.5f};
    tag->pivot = {0, 0.5f};
    tag->anchoredPosition = {32, 0};
    tag->sizeDelta = {84, 56};
    AddImage(*tag, Color{1.0f, 0.76f, 0.15f, 1}, 12);
    AddText(*tag, "Label", "AD", 32, Color{0.2f, 0.2f, 0.24f, 1})->Stretch();
    View* label = AddText(*b, "Label", kBannerTitle, 36, Color{0.25f, 0.27f, 0.32f, 1});
    label->Stretch();
    label->anchoredPosition = {50, 0};
    // Makes the stretched label 260 narrower than the banner; the shift of 50 moves it right, away
    // from the tag, which ends at 116 (32 + 84).
    label->sizeDelta = {-260, 0};
    banner_ = b;
    PlaceBanner();
}

void SimulatedAds::PlaceBanner() {
    if (!banner_) return;
    // One number serves as both anchor and pivot height: 1 hangs the strip down from the top edge
    // and 0 stands it on the bottom edge, so its height of 120 stays on screen either way.
    float edge = bannerPosition == BannerPosition::TopCenter ? 1.0f : 0.0f;
    banner_->anchorMin = {0, edge};
    banner_->anchorMax = {1, edge};
    banner_->pivot = {0.5f, edge};
    banner_->anchoredPosition = {0, 0};
    banner_->sizeDelta = {0, 120};
}

}  // namespace septet
