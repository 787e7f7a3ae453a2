/*
 * Turns the command line into an Options value and produces the texts that go with it.
 * ParseOptions walks the arguments once, finds each name in a table that says whether it takes a
 * value, then stores the value or returns the first error with a message. Numbers pass through
 * ParseWhole, and user text quoted in messages is shortened by Quotable. UsageText is separate and
 * fixed apart from the program name and the key list, so its wording has to be kept in step with
 * the parser by hand.
 */
#include "backends/sdl/options.h"

#include <cerrno>
#include <cstdlib>

namespace septet {

namespace {

// Accepts only digits, because strtoull by itself would also take leading spaces and a sign, and
// turn "-1" into a huge number. Twenty characters are enough for the largest 64-bit value. On
// failure `out` is left untouched.
bool ParseWhole(const std::string& text, unsigned long long max, unsigned long long& out) {
    if (text.empty() || text.size() > 20) return false;
    for (char c : text)
        if (c < '0' || c > '9') return false;
    // strtoull reports overflow only through errno and never clears it, so an old value must go
    // first. 99999999999999999999 passes the length check and is caught this way.
    errno = 0;
    char* end = nullptr;
    unsigned long long value = std::strtoull(text.c_str(), &end, 10);
    if (errno != 0 || *end != '\0' || value > max) return false;
    out = value;
    return true;
}

ParseResult Error(const std::string& message) { return {ParseResult::Kind::Error, message}; }

// The keys at the options' indent, their actions lined up with the options' descriptions.
std::string KeysSection(const std::vector<HelpKey>& playKeys) {
    if (playKeys.empty()) return "";
    // Together these put the actions at column 21, where the option descriptions in UsageText
    // start. Changing the indent there means changing these.
    constexpr size_t kIndent = 2, kKeyWidth = 19;
    std::string text = "Keys while playing:\n";
    for (const HelpKey& use : playKeys) {
        text += std::string(kIndent, ' ') + use.keys;
        // A six-letter key text gets 13 spaces; one of 19 or more still gets one, so keys and
        // action never run together.
        text += std::string(use.keys.size() < kKeyWidth ? kKeyWidth - use.keys.size() : 1, ' ');
        text += use.action;
        text += '\n';
    }
    return text + "\n";
}

}  // namespace

// The limit counts bytes. When the first byte left out is a UTF-8 continuation byte, the cut moves
// back to the start of that character: a two-byte letter at bytes 59 and 60 is dropped whole,
// leaving 59 bytes and the dots.
std::string Quotable(const std::string& text) {
    constexpr size_t kShown = 60;
    if (text.size() <= kShown) return text;
    size_t cut = kShown;
    // Never inside a UTF-8 sequence.
    while (cut > 0 && ((unsigned char)text[cut] & 0xC0) == 0x80) --cut;
    return text.substr(0, cut) + "...";
}

// Options are written as they are met, so a repeated option keeps its last value, and after an
// error `options` may already be partly filled.
ParseResult ParseOptions(const std::vector<std::string>& args, Options& options) {
    enum class Takes { Nothing, Value };
    struct OptionInfo {
        const char* name;
        Takes takes;
    };
    // Each name here also needs a branch in the chain below; without one its value would be
    // accepted and dropped.
    static const OptionInfo kOptions[] = {
        {"help", Takes::Nothing}, {"version", Takes::Nothing}, {"headless", Takes::Nothing},
        {"data-dir", Takes::Value}, {"seed", Takes::Value},     {"frames", Takes::Value},
        {"script", Takes::Value},   {"screenshot", Takes::Value}, {"verbose", Takes::Nothing}};
    bool help = false, version = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // No positional arguments exist, so anything after "--" is an error.
        if (arg == "--") {
            if (i + 1 < args.size()) return Error("unexpected argument '" + Quotable(args[i + 1]) + "'");
            break;
        }
        // "-x" is reported as an unknown option, while a lone "-", an empty string and a plain
        // word count as unexpected arguments.
        if (arg.size() < 3 || arg.compare(0, 2, "--") != 0) {
            if (!arg.empty() && arg[0] == '-' && arg != "-") return Error("unrecognized option '" + Quotable(arg) + "'");
            return Error("unexpected argument '" + Quotable(arg) + "'");
        }
        size_t eq = arg.find('=');
        // Splits at the first '=', so "--script=a=b" gives the value "a=b". The two dashes are
        // already checked, so eq is at least 2 and the subtraction cannot wrap.
        std::string name = arg.substr(2, eq == std::string::npos ? std::string::npos : eq - 2);
        const OptionInfo* info = nullptr;
        for (const OptionInfo& o : kOptions)
            if (name == o.name) info = &o;
        if (!info) return Error("unrecognized option '--" + Quotable(name) + "'");
        std::string option = "--" + name;
        std::string value;
        if (info->takes == Takes::Nothing) {
            if (eq != std::string::npos) return Error("option '" + option + "' doesn't allow an argument");
        } else if (eq != std::string::npos) {
            value = arg.substr(eq + 1);
        } else if (i + 1 < args.size()) {
            // Takes the next argument whatever it looks like: "--script --headless" names a file
            // called "--headless".
            value = args[++i];
        } else {
            return Error("option '" + option + "' requires an argument");
        }

        // The options without a value must come before the empty check, since their value is
        // always empty. That check also refuses "--seed=" and an empty following argument.
        if (name == "help") help = true;
        else if (name == "version") version = true;
        else if (name == "headless") options.headless = true;
        else if (name == "verbose") options.verbose = true;
        else if (value.empty()) return Error("option '" + option + "' requires a non-empty argument");
        else if (name == "data-dir") options.dataDir = value;
        else if (name == "script") options.scriptFile = value;
        else if (name == "screenshot") options.screenshotFile = value;
        else if (name == "seed") {
            unsigned long long n;
            if (!ParseWhole(value, 0xFFFFFFFFull, n))
                return Error("invalid value '" + Quotable(value) + "' for '--seed': expected a whole number from 0 to 4294967295");
            // Kept apart from the number because 0 is a valid seed.
            options.hasSeed = true;
            options.seed = (uint32_t)n;
        } else if (name == "frames") {
            unsigned long long n;
            // Zero is refused because Options uses it for "no limit".
            if (!ParseWhole(value, 1000000000ull, n) || n == 0)
                return Error("invalid value '" + Quotable(value) + "' for '--frames': expected a whole number from 1 to 1000000000");
            options.frames = (long long)n;
        }
    }
    // Answered only after the whole line has parsed, so "--help --bogus" is still an error. Help
    // wins over version.
    if (help) return {ParseResult::Kind::Help, ""};
    if (version) return {ParseResult::Kind::Version, ""};
    return {};
}

std::string UsageText(const std::string& program, const std::vector<HelpKey>& playKeys) {
    return "Usage: " + program + " [OPTION]...\n"
           "Seven number and block puzzle games behind one hub.\n"
           "\n"
           "  --data-dir DIR     keep the player's progress (settings.db) in DIR\n"
           "                     (default: $XDG_DATA_HOME/septet, else ~/.local/share/septet)\n"
           "  --seed N           seed the random source with N (0 to 4294967295), so runs repeat\n"
           "  --headless         run with no window and no display, in fixed steps of 1/60 s,\n"
           "                     as fast as possible; stops when the script ends, after --frames,\n"
           "                     or after one frame when there is neither\n"
           "  --frames N         stop after N frames\n"
           "  --script FILE      replay the commands in FILE, one a line (see below)\n"
           "  --screenshot FILE  write the last frame to FILE as PNG\n"
           "  --verbose          log the debugging lines too (a normal run shows warnings and errors)\n"
           "  --help             show this help and exit\n"
           "  --version          show the version and exit\n"
           "\n"
           "Script commands (X Y in reference pixels of the 1080 x 1920 canvas, origin at the top left;\n"
           "SECONDS in frames of 1/60 s when headless, in real time in a window):\n"
           "  wait SECONDS\n"
           "  tap X Y\n"
           "  drag X1 Y1 X2 Y2 SECONDS\n"
           "  key NAME          left, right, up, down, enter, space, tab, shift+tab, escape,\n"
           "                    pageup, pagedown, f1, ?, a digit 0-9 or a letter a-z\n"
           "  screenshot FILE   the current frame as PNG\n"
           "  dump FILE         the active view tree as JSON\n"
           "  quit\n"
           "Blank lines and lines starting with # are ignored.\n"
           "\n" +
           KeysSection(playKeys) +
           "Exit status: 0 on success, 1 when the program fails while running, 2 for a bad command\n"
           "line or script, or when there is no display to open a window on.\n";
}

}  // namespace septet
