// The program's command line, parsed the GNU way: long options, "--name value" or "--name=value",
// "--" ends the options.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace septet {

struct Options {
    std::string dataDir;  // empty: the default settings folder
    bool hasSeed = false;
    uint32_t seed = 0;
    bool headless = false;
    long long frames = 0;  // 0: no limit
    std::string scriptFile;
    std::string screenshotFile;
    bool verbose = false;  // the debugging lines of the log too, not only warnings and errors
};

struct ParseResult {
    enum class Kind { Run, Help, Version, Error } kind = Kind::Run;
    std::string message;  // for Error: what was wrong, naming the option
};

// args excludes the program name.
ParseResult ParseOptions(const std::vector<std::string>& args, Options& options);

// One line of the help's list of the keys while playing: the keys and what they do.
struct HelpKey {
    std::string keys;
    std::string action;
};

// The help text. The program's content gives the keys while playing; with none the list is left out.
std::string UsageText(const std::string& program, const std::vector<HelpKey>& playKeys = {});

// Text from the command line or a script as a message quotes it: cut to its first 60 characters (and
// "...") when longer, so a huge bad argument does not flood the terminal.
std::string Quotable(const std::string& text);

}  // namespace septet
