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
        clock.PauseGameTime(this);
        if (onPause) onPause();
    }
    // Releases the request; time stays stopped while another owner (the hub) holds one.
    void Resume(FrameClock& clock) {
        if (!paused_) return;
        paused_ = false;
        clock.ResumeGameTime(this);
    }
    bool paused() const { return paused_; }

private:
    bool paused_ = false;
};

}  // namespace septet
