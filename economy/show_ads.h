// An unrewarded video, shown on request at most once per interval.
#pragma once

#include "platform/view.h"

namespace septet {

// Bind Show to a view event. All instances share the time of the last video, so the interval holds
// across screens; nothing is shown during the first interval after launch.
class ShowAds : public Behaviour {
public:
    float interval = 30;  // seconds of real time

    // Unscaled application time of the last video shown through any ShowAds; 0 at launch.
    static double LastAdsTime();

    void Show();
};

}  // namespace septet
