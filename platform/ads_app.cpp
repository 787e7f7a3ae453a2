/*
 * Passes ad events to registered listeners, provides a scripted ad service driven by its own
 * flags, and opens web addresses in the desktop's browser. ScriptedAds reports a show as a start
 * followed by a finish, or as a lone failed finish when the placement is not ready. OpenUrl
 * filters and records an address before the overridable LaunchBrowser acts on it.
 */
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <thread>

#include "platform/log.h"
#include "platform/services.h"

// POSIX leaves this declaration to the program. Passing it to posix_spawnp gives the opener this
// process's environment.
extern char** environ;

namespace septet {

const char* ShowResultName(ShowResult result) {
    switch (result) {
        case ShowResult::Failed: return "Failed";
        case ShowResult::Skipped: return "Skipped";
        case ShowResult::Finished: return "Finished";
    }
    return "Unknown";
}

const char* AdsInitErrorName(AdsInitError error) {
    switch (error) {
        case AdsInitError::Unknown: return "UNKNOWN";
        case AdsInitError::InternalError: return "INTERNAL_ERROR";
        case AdsInitError::InvalidArgument: return "INVALID_ARGUMENT";
        case AdsInitError::AdBlockerDetected: return "AD_BLOCKER_DETECTED";
    }
    return "UNKNOWN";
}

void AdsService::AddListener(AdsListener* listener) {
    // Null and repeated registrations are ignored, so a listener hears an event once.
    if (listener && std::find(listeners_.begin(), listeners_.end(), listener) == listeners_.end())
        listeners_.push_back(listener);
}

void AdsService::RemoveListener(AdsListener* listener) {
    listeners_.erase(std::remove(listeners_.begin(), listeners_.end(), listener), listeners_.end());
}

void AdsService::ForEachListener(const std::function<void(AdsListener*)>& fn) {
    // Callbacks may add or remove listeners, which would invalidate iterators into the live list.
    // The walk uses a copy and looks each entry up again: one removed midway is skipped, and one
    // added midway waits for the next event.
    auto snapshot = listeners_;
    for (AdsListener* l : snapshot)
        if (std::find(listeners_.begin(), listeners_.end(), l) != listeners_.end()) fn(l);
}

void AdsService::NotifyReady(const std::string& id) { ForEachListener([&](AdsListener* l) { l->OnAdsReady(id); }); }
void AdsService::NotifyError(const std::string& m) { ForEachListener([&](AdsListener* l) { l->OnAdsError(m); }); }
void AdsService::NotifyStart(const std::string& id) { ForEachListener([&](AdsListener* l) { l->OnAdsStart(id); }); }
void AdsService::NotifyFinish(const std::string& id, ShowResult r) {
    ForEachListener([&](AdsListener* l) { l->OnAdsFinish(id, r); });
}

// Listeners get a finish with no start before it, so they must not count on the two coming in
// pairs.
void AdsService::ReportNotReady(const std::string& id) {
    Log::Info("Placement " + id + " is not ready yet; the video request ends unplayed");
    NotifyFinish(id, ShowResult::Failed);
}

void ScriptedAds::Initialize(const std::string& gameId, bool, bool, AdsInitListener* listener) {
    initializedGameId = gameId;
    if (initFails) {
        if (listener) listener->OnInitializationFailed(AdsInitError::InternalError, "scripted failure");
        return;
    }
    initialized = true;
    if (listener) listener->OnInitializationComplete();
}

bool ScriptedAds::IsReady(const std::string& placementId) const {
    auto it = ready.find(placementId);
    return it != ready.end() && it->second;
}

void ScriptedAds::SetReady(const std::string& placementId, bool isReady) {
    // Stored before the notification, so a listener that calls Show from OnAdsReady finds the
    // placement ready.
    ready[placementId] = isReady;
    if (isReady) NotifyReady(placementId);
}

void ScriptedAds::Show(const std::string& placementId) {
    // Requests are recorded even when the placement turns out not to be ready.
    shown.push_back(placementId);
    if (!IsReady(placementId)) {
        ReportNotReady(placementId);
        return;
    }
    // Set before NotifyStart so that a listener may call Finish from OnAdsStart. The automatic
    // Finish below then finds nothing showing and returns.
    showing_ = true;
    showingPlacement_ = placementId;
    NotifyStart(placementId);
    if (autoFinish) Finish(autoResult);
}

void ScriptedAds::Finish(ShowResult result) {
    if (!showing_) return;
    // Reset before listeners run, so a Finish called from within OnAdsFinish returns early instead
    // of reporting twice.
    showing_ = false;
    NotifyFinish(showingPlacement_, result);
}

bool AppServices::IsWebAddress(const std::string& url) {
    auto lower = url.substr(0, 8);
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return (char)std::tolower(c); });
    bool scheme = lower.rfind("http://", 0) == 0 || lower.rfind("https://", 0) == 0;
    if (!scheme) return false;
    size_t hostStart = url.find("://") + 3;
    if (hostStart >= url.size()) return false;
    // A host must follow: "http:///etc/passwd" names none, and openers read it as a local file.
    unsigned char first = (unsigned char)url[hostStart];
    // A bracket opens an IPv6 literal such as [::1].
    if (!(std::isalnum(first) || first == '[')) return false;
    // No control characters or spaces: they have no place in an address and could confuse a launcher.
    for (unsigned char c : url)
        if (c <= 0x20 || c == 0x7f) return false;
    return true;
}

bool AppServices::OpenUrl(const std::string& url) {
    if (!IsWebAddress(url)) {
        Log::Error("Refused to open an address that is not http or https: " + url);
        return false;
    }
    // Recorded before the launch, so the list also holds addresses whose browser failed to start.
    openedUrls.push_back(url);
    return LaunchBrowser(url);
}

// The base version starts nothing and reports success; the desktop class overrides it.
bool AppServices::LaunchBrowser(const std::string&) { return true; }

bool DesktopAppServices::LaunchBrowser(const std::string& url) {
    // Arguments go straight to the program: no shell parses the address.
    std::string program = "xdg-open";
    char* argv[] = {program.data(), const_cast<char*>(url.c_str()), nullptr};
    pid_t pid = 0;
    // The error comes back as the return value. Zero means the opener was started, not that a page
    // was shown.
    int rc = posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv, environ);
    if (rc != 0) {
        Log::Error("Could not start xdg-open to open " + url);
        return false;
    }
    // xdg-open usually returns at once, but not always before this frame ends: a thread of its own
    // waits for it, so no finished opener is left behind as a zombie until the program exits.
    std::thread([pid] {
        // A signal can interrupt waitpid with EINTR, so the wait is repeated until the child is
        // reaped or another error ends it. The pid is captured by value because this function
        // returns while the thread may still be waiting.
        int status = 0;
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
    return true;
}

}  // namespace septet
