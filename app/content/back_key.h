// The hub's keys. Escape (and a phone's back key) does what the open panel's close control does, or
// cancels a booster that waits for its target; the left and right arrows page between games when no
// board reads them itself. No key acts while a video plays.
#pragma once

#include <vector>

#include "platform/view.h"

namespace septet {
class Panel;
}

namespace septet::content {

class BackKey : public Behaviour {
protected:
    void Update() override;

private:
    void PageWithArrows(std::vector<Panel*>& panels);
};

}  // namespace septet::content
