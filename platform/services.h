// Services the games call: audio, advertising, and the application's own quit / reload / open-URL.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace septet {

// Audio: clips by name, played with a pitch; a master on/off state for the sound toggle.
struct AudioClip {
    std::string name;
    int sampleRate = 44100;
    std::vector<float> samples;  // mono, -1..1
    float Duration() const { return sampleRate > 0 ? (float)samples.size() / (float)sampleRate : 0; }
};

class Audio {
public:
    using ClipMaker = std::function<std::shared_ptr<const AudioClip>()>;

    virtual ~Audio() = default;
    virtual void RegisterClip(std::shared_ptr<const AudioClip> clip) {
        makers_.erase(clip->name);
        clips_[clip->name] = std::move(clip);
    }
    // Registers the clip `make` returns, under `name`. Services that hand their clips over to
    // something else make it at once; the others make it when it is first looked for, so that no start
    // waits for sounds that have not been played yet (synthesising them was a fifth of a headless run).
    virtual void RegisterClipMaker(const std::string& /*name*/, ClipMaker make) {
        if (auto clip = make()) RegisterClip(std::move(clip));
    }
    bool HasClip(const std::string& name) const { return clips_.count(name) || makers_.count(name); }
    std::shared_ptr<const AudioClip> FindClip(const std::string& name) const {
        auto it = clips_.find(name);
        if (it != clips_.end()) return it->second;
        auto maker = makers_.find(name);
        if (maker == makers_.end()) return nullptr;
        std::shared_ptr<const AudioClip> clip = maker->second();
        makers_.erase(maker);
        if (!clip) return nullptr;
        return clips_[name] = std::move(clip);
    }
    // Plays a registered clip; an unknown name plays nothing.
    virtual void Play(const std::string& clip, float pitch, float volume) = 0;
    virtual void SetMasterOn(bool on) { masterOn_ = on; }
    bool IsMasterOn() const { return masterOn_; }

protected:
    // RegisterClipMaker for services that make clips on first use.
    void KeepClipMaker(const std::string& name, ClipMaker make) {
        clips_.erase(name);
        makers_[name] = std::move(make);
    }

    // Filled by FindClip as clips are first used.
    mutable std::map<std::string, std::shared_ptr<const AudioClip>> clips_;
    mutable std::map<std::string, ClipMaker> makers_;
    bool masterOn_ = true;
};

// Plays nothing; remembers what it was asked to play, for tests.
class SilentAudio : public Audio {
public:
    struct Played {
        std::string clip;
        float pitch;
        float volume;
        bool audible;
    };
    std::vector<Played> played;
    void RegisterClipMaker(const std::string& name, ClipMaker make) override { KeepClipMaker(name, std::move(make)); }
    void Play(const std::string& clip, float pitch, float volume) override {
        played.push_back({clip, pitch, volume, masterOn_ && FindClip(clip) != nullptr});
    }
};

// Advertising: rewarded videos and a banner.
enum class ShowResult { Failed = 0, Skipped = 1, Finished = 2 };
const char* ShowResultName(ShowResult result);

class AdsListener {
public:
    virtual ~AdsListener() = default;
    virtual void OnAdsReady(const std::string& placementId) = 0;
    virtual void OnAdsError(const std::string& message) = 0;
    virtual void OnAdsStart(const std::string& placementId) = 0;
    virtual void OnAdsFinish(const std::string& placementId, ShowResult result) = 0;
};

enum class AdsInitError { Unknown = 0, InternalError = 1, InvalidArgument = 2, AdBlockerDetected = 3 };
const char* AdsInitErrorName(AdsInitError error);

class AdsInitListener {
public:
    virtual ~AdsInitListener() = default;
    virtual void OnInitializationComplete() = 0;
    virtual void OnInitializationFailed(AdsInitError error, const std::string& message) = 0;
};

enum class BannerPosition { BottomCenter, TopCenter };

class AdsService {
public:
    virtual ~AdsService() = default;
    virtual bool IsSupported() const = 0;
    virtual void Initialize(const std::string& gameId, bool testMode, bool perPlacementLoading,
                            AdsInitListener* listener) = 0;
    virtual bool IsReady(const std::string& placementId) const = 0;
    virtual void Load(const std::string& placementId) = 0;
    virtual void Show(const std::string& placementId) = 0;
    void AddListener(AdsListener* listener);
    void RemoveListener(AdsListener* listener);
    virtual void SetBannerPosition(BannerPosition position) { bannerPosition = position; }
    virtual void ShowBanner(const std::string& placementId) {
        bannerPlacement = placementId;
        bannerVisible = true;
    }
    virtual void HideBanner() { bannerVisible = false; }
    // A video is on screen.
    virtual bool IsShowing() const { return false; }

    BannerPosition bannerPosition = BannerPosition::BottomCenter;
    std::string bannerPlacement;
    bool bannerVisible = false;

protected:
    // Listeners registered at the moment of the call, in registration order; safe against listeners
    // that remove themselves or others while being called.
    void NotifyReady(const std::string& placementId);
    void NotifyError(const std::string& message);
    void NotifyStart(const std::string& placementId);
    void NotifyFinish(const std::string& placementId, ShowResult result);
    // A video asked for before its placement has loaded (a tap while the video is still on its way):
    // an ordinary moment of the run, not a fault, so it is an info line and no listener's error. The
    // request still ends, as failed, so whoever asked is answered.
    void ReportNotReady(const std::string& placementId);

private:
    void ForEachListener(const std::function<void(AdsListener*)>& fn);
    std::vector<AdsListener*> listeners_;
};

// Tests drive it: which placements are ready, and what a shown video reports.
class ScriptedAds : public AdsService {
public:
    bool supported = true;
    bool initialized = false;
    std::string initializedGameId;
    bool initFails = false;
    std::map<std::string, bool> ready;
    std::vector<std::string> shown;
    std::vector<std::string> loaded;
    // What the next Show reports at once; unset means the test finishes the video itself.
    bool autoFinish = false;
    ShowResult autoResult = ShowResult::Finished;

    bool IsSupported() const override { return supported; }
    void Initialize(const std::string& gameId, bool testMode, bool perPlacementLoading,
                    AdsInitListener* listener) override;
    bool IsReady(const std::string& placementId) const override;
    void Load(const std::string& placementId) override { loaded.push_back(placementId); }
    void Show(const std::string& placementId) override;
    bool IsShowing() const override { return showing_; }

    // Makes a placement ready and tells the listeners, as a service does when a video has loaded.
    void SetReady(const std::string& placementId, bool isReady = true);
    // Ends the video on screen with a result.
    void Finish(ShowResult result);
    void RaiseError(const std::string& message) { NotifyError(message); }

private:
    bool showing_ = false;
    std::string showingPlacement_;
};

// Application services: quit, reload the active screen, open a web address.
class AppServices {
public:
    virtual ~AppServices() = default;
    virtual void Quit() { quitRequested = true; }
    // Opens http and https addresses only, with no shell in between. Returns false for anything else.
    bool OpenUrl(const std::string& url);
    static bool IsWebAddress(const std::string& url);
    bool quitRequested = false;
    std::vector<std::string> openedUrls;

protected:
    // Hands a checked address to the system's browser launcher. The base only records it.
    virtual bool LaunchBrowser(const std::string& url);
};

// Desktop: starts the system's URL opener (xdg-open) directly, with the address as its one argument.
class DesktopAppServices : public AppServices {
protected:
    bool LaunchBrowser(const std::string& url) override;
};

}  // namespace septet
