// The frame clock: real and game time, and the requests that stop game time.
#pragma once

#include <vector>

namespace septet {

// Game time stops while any owner holds a pause request (the hub over a locked game or a panel, a
// panel of its own, a video, the application losing focus); it goes on at the previous scale once the
// last request is released. timeScale always reads the scale in effect. A scale written directly while
// requests are held (tests, slow motion) is the one given back when they are all released.
struct FrameClock {
    float deltaTime = 0;          // last frame in game time: unscaled × timeScale
    float unscaledDeltaTime = 0;  // last frame in real time
    double time = 0;              // game time since start
    double unscaledTime = 0;      // application time since start
    float timeScale = 1;
    long long frameCount = 0;

    // Idempotent per owner: one request per owner, however often it asks.
    void PauseGameTime(const void* owner);
    void ResumeGameTime(const void* owner);
    bool IsGameTimePaused() const { return !pauseRequests_.empty(); }
    bool HoldsPause(const void* owner) const;
    // Keeps game time stopped while requests are held; the world calls it at the start of each frame.
    void ApplyPauses();

private:
    std::vector<const void*> pauseRequests_;
    float resumeScale_ = 1;
};

}  // namespace septet
