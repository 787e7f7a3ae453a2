/*
 * Routes each static logging call to the installed log, which stores the line and may echo it, or
 * straight to stderr when none is installed. The echo threshold filters stderr output alone, so
 * stored lines and counts don't depend on it.
 */
#include "platform/log.h"

#include <cstdio>

namespace septet {

namespace {

// Not owned: a log must be uninstalled before it is destroyed, or Emit writes through a dangling
// pointer.
Log* g_current = nullptr;
LogLevel g_echoLevel = LogLevel::Warning;

const char* Prefix(LogLevel level) {
    switch (level) {
    case LogLevel::Error: return "error: ";
    case LogLevel::Warning: return "warning: ";
    default: return "";
    }
}

void Echo(LogLevel level, const std::string& text) {
    // Relies on LogLevel's declaration order: at the Warning threshold, Info is dropped and Error
    // passes.
    if (level >= g_echoLevel) std::fprintf(stderr, "%s%s\n", Prefix(level), text.c_str());
}

void Emit(LogLevel level, const std::string& text) {
    // Write does its own echo, so echoing here as well would print the line twice.
    if (g_current) g_current->Write(level, text);
    else Echo(level, text);
}

}  // namespace

void Log::SetCurrent(Log* log) { g_current = log; }
Log* Log::Current() { return g_current; }

void Log::SetEchoLevel(LogLevel level) { g_echoLevel = level; }
LogLevel Log::EchoLevel() { return g_echoLevel; }

void Log::Debug(const std::string& text) { Emit(LogLevel::Debug, text); }
void Log::Info(const std::string& text) { Emit(LogLevel::Info, text); }
void Log::Warning(const std::string& text) { Emit(LogLevel::Warning, text); }
void Log::Error(const std::string& text) { Emit(LogLevel::Error, text); }

void Log::Write(LogLevel level, const std::string& text) {
    // The values follow LogLine's field order; a warning leaves the error flag false, so
    // errorsOnly skips it.
    lines_.push_back({level == LogLevel::Error, text, level});
    if (echoToStderr) Echo(level, text);
}

int Log::Count(const std::string& fragment, bool errorsOnly) const {
    int n = 0;
    // A line counts once, however often the fragment occurs in it.
    for (const auto& line : lines_)
        if ((!errorsOnly || line.error) && line.text.find(fragment) != std::string::npos) ++n;
    return n;
}

// A scoped enum doesn't convert to bool, so passing a LogLevel selects this overload.
int Log::Count(const std::string& fragment, LogLevel level) const {
    int n = 0;
    for (const auto& line : lines_)
        if (line.level == level && line.text.find(fragment) != std::string::npos) ++n;
    return n;
}

}  // namespace septet
