// Escape (and a phone's back key) does what the open panel's close control does, or cancels a booster
// that waits for its target.
#pragma once

#include "platform/view.h"

namespace septet::content {

class BackKey : public Behaviour {
protected:
    void Update() override;
};

}  // namespace septet::content
