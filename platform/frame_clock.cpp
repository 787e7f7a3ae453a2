/*
 * Keeps game time stopped while any owner holds a request, saving the running scale for the last
 * release to restore.
 */
#include "platform/frame_clock.h"

#include <algorithm>

namespace septet {

bool FrameClock::HoldsPause(const void* owner) const {
    return std::find(pauseRequests_.begin(), pauseRequests_.end(), owner) != pauseRequests_.end();
}

void FrameClock::ApplyPauses() {
    if (pauseRequests_.empty() || timeScale == 0) return;
    resumeScale_ = timeScale;
    timeScale = 0;
}

void FrameClock::PauseGameTime(const void* owner) {
    if (pauseRequests_.empty()) resumeScale_ = timeScale;
    else ApplyPauses();
    if (!HoldsPause(owner)) pauseRequests_.push_back(owner);
    timeScale = 0;
}

void FrameClock::ResumeGameTime(const void* owner) {
    auto it = std::find(pauseRequests_.begin(), pauseRequests_.end(), owner);
    if (it == pauseRequests_.end()) return;
    // A scale written during the pause is picked up before the request goes: writing 0.5 and then
    // releasing the last request resumes at 0.5.
    ApplyPauses();
    pauseRequests_.erase(it);
    if (pauseRequests_.empty()) timeScale = resumeScale_;
}

}  // namespace septet
