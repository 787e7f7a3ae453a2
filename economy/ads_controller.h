// Starts the advertising service once per run and puts the banner at the bottom of the screen.
#pragma once

#include <string>

#include "platform/services.h"
#include "platform/view.h"

namespace septet {

// Put one on the screen. The first copy of a run initialises the service; a copy created while another
// exists destroys its own view. A screen load destroys every view, the controller's too, so what has to
// last the whole run (that the service was initialised, and the listener the service reports to) is kept
// by the world, and the copy on the new screen becomes the instance without initialising again.
class AdsController : public Behaviour {
public:
    // The live instance, or null.
    static AdsController* Instance();
    // The advertising game identifier of the running platform; this build always uses the Android one.
    static std::string GameId();

    // What the service's initialisation reports, written to the diagnostic log.
    static void OnInitializationComplete();
    static void OnInitializationFailed(AdsInitError error, const std::string& message);

protected:
    void Awake() override;
};

}  // namespace septet
