// Diagnostic log: normal and error lines, to stderr and to an in-memory sink that tests read.
#pragma once

#include <string>
#include <vector>

namespace septet {

struct LogLine {
    bool error = false;
    std::string text;
};

class Log {
public:
    // Lines go to the current log (see SetCurrent); with none they go to stderr only.
    static void Info(const std::string& text);
    static void Error(const std::string& text);

    // The log that the static calls write to; the world installs its own and removes it when it ends.
    static void SetCurrent(Log* log);
    static Log* Current();

    void Write(bool error, const std::string& text);
    const std::vector<LogLine>& Lines() const { return lines_; }
    void Clear() { lines_.clear(); }
    bool echoToStderr = true;
    // Number of lines whose text contains the fragment (errors only when errorsOnly).
    int Count(const std::string& fragment, bool errorsOnly = false) const;

private:
    std::vector<LogLine> lines_;
};

}  // namespace septet
