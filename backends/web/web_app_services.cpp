/*
 * Hands a web address to the page's script and reports success, as the script call returns no
 * result.
 */
#include "backends/web/web_app_services.h"

#include <emscripten/emscripten.h>

namespace septet {

namespace {
EM_JS(void, septet_open_url, (const char* url), { SeptetBridge.openUrl(UTF8ToString(url)); });
}  // namespace

bool WebAppServices::LaunchBrowser(const std::string& url) {
    septet_open_url(url.c_str());
    return true;
}

}  // namespace septet
