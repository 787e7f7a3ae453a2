// Diagnostic log: lines of four levels, to stderr and to an in-memory sink that tests read.
#pragma once

#include <string>
#include <vector>

namespace septet {

// Debug lines are for developers (what was loaded, which service started); info lines describe the
// run (the video driver); warnings say the game runs with something missing; errors that something
// failed.
enum class LogLevel { Debug, Info, Warning, Error };

struct LogLine {
    bool error = false;
    std::string text;
    LogLevel level = LogLevel::Info;
};

class Log {
public:
    // Lines go to the current log (see SetCurrent); with none they go to stderr only.
    static void Debug(const std::string& text);
    static void Info(const std::string& text);
    static void Warning(const std::string& text);
    static void Error(const std::string& text);

    // The lowest level echoed to stderr; every line is kept in the log whatever its level. A player's
    // terminal gets warnings and errors (the default); the programs' --verbose lowers it to Debug.
    static void SetEchoLevel(LogLevel level);
    static LogLevel EchoLevel();

    // The log that the static calls write to; the world installs its own and removes it when it ends.
    static void SetCurrent(Log* log);
    static Log* Current();

    void Write(LogLevel level, const std::string& text);
    void Write(bool error, const std::string& text) { Write(error ? LogLevel::Error : LogLevel::Info, text); }
    const std::vector<LogLine>& Lines() const { return lines_; }
    void Clear() { lines_.clear(); }
    bool echoToStderr = true;
    // Number of lines whose text contains the fragment (errors only when errorsOnly).
    int Count(const std::string& fragment, bool errorsOnly = false) const;
    // Number of lines of exactly that level whose text contains the fragment.
    int Count(const std::string& fragment, LogLevel level) const;

private:
    std::vector<LogLine> lines_;
};

}  // namespace septet
