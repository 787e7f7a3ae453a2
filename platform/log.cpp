#include "platform/log.h"

#include <cstdio>

namespace septet {

namespace {
Log* g_current = nullptr;
}

void Log::SetCurrent(Log* log) { g_current = log; }
Log* Log::Current() { return g_current; }

void Log::Info(const std::string& text) {
    if (g_current) g_current->Write(false, text);
    else std::fprintf(stderr, "%s\n", text.c_str());
}

void Log::Error(const std::string& text) {
    if (g_current) g_current->Write(true, text);
    else std::fprintf(stderr, "error: %s\n", text.c_str());
}

void Log::Write(bool error, const std::string& text) {
    lines_.push_back({error, text});
    if (echoToStderr) std::fprintf(stderr, error ? "error: %s\n" : "%s\n", text.c_str());
}

int Log::Count(const std::string& fragment, bool errorsOnly) const {
    int n = 0;
    for (const auto& line : lines_)
        if ((!errorsOnly || line.error) && line.text.find(fragment) != std::string::npos) ++n;
    return n;
}

}  // namespace septet
