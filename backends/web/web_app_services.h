// The application's services in a browser: web addresses open in a new tab, and a quit request leaves
// the page to the browser (a page cannot close itself).
#pragma once

#include "platform/services.h"

namespace septet {

class WebAppServices : public AppServices {
protected:
    // The address was checked by OpenUrl; the new tab gets no handle on this page.
    bool LaunchBrowser(const std::string& url) override;
};

}  // namespace septet
