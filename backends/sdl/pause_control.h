// Stops game time while the application is in the background or without focus, and saves.
#pragma once

#include <functional>

#include "platform/world.h"

namespace septet {

class PauseControl {
public:
    // Saves everything; the program sets it from the content's SaveAll.
    std::function<void()> onPause;

    // Stops game time and saves. Repeated calls while paused do nothing.
    void Pause(FrameClock& clock) {
        if (paused_) return;
        paused_ = true;
        savedScale_ = clock.timeScale;
        clock.timeScale = 0;
        if (onPause) onPause();
    }
    // Gives back the time scale taken by Pause, unless someone else (the hub) changed it meanwhile:
    // then their value stands.
    void Resume(FrameClock& clock) {
        if (!paused_) return;
        paused_ = false;
        if (clock.timeScale == 0) clock.timeScale = savedScale_;
    }
    bool paused() const { return paused_; }

private:
    bool paused_ = false;
    float savedScale_ = 1;
};

}  // namespace septet
