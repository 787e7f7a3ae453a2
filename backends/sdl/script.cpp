/*
 * Turns script text into a checked list of commands, then acts them out on a world one frame at a
 * time. Loading bounds the file's size and hands the text to the parser, which yields either the
 * whole list or, at the first bad line, an empty list and a message. The player keeps its place
 * between calls as a command index, a phase within that command and the time spent on it. Each
 * call runs commands until one needs a frame to pass, so captures between two inputs see the same
 * finished step.
 */
#include "backends/sdl/script.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include <sys/stat.h>

#include "backends/sdl/options.h"
#include "platform/canvas_mapping.h"

namespace septet {

namespace {

// Accepts a word only if strtod consumes it whole and the value lies within ±1e7; `out` is
// untouched on failure. errno is cleared first because strtod sets it on a range error but never
// resets it.
bool ParseNumber(const std::string& word, float& out) {
    if (word.empty()) return false;
    errno = 0;
    char* end = nullptr;
    double v = std::strtod(word.c_str(), &end);
    if (errno != 0 || *end != '\0' || !std::isfinite(v) || std::fabs(v) > 1e7) return false;
    // strtod also reads hexadecimal, infinities and NaN; a script holds plain decimals.
    for (char c : word)
        if (!(std::isdigit((unsigned char)c) || c == '.' || c == '-' || c == '+' || c == 'e' || c == 'E')) return false;
    out = (float)v;
    return true;
}

// Dropping '\r' lets files with CRLF line ends parse like the others. A string of nothing but
// blanks gives "".
std::string Trim(const std::string& s) {
    size_t b = s.find_first_not_of(" \t\r");
    if (b == std::string::npos) return "";
    size_t e = s.find_last_not_of(" \t\r");
    return s.substr(b, e - b + 1);
}

}  // namespace

bool ParseScript(const std::string& text, const std::string& name, std::vector<ScriptCommand>& out, std::string& error) {
    out.clear();
    std::istringstream in(text);
    std::string raw;
    int lineNumber = 0;
    while (std::getline(in, raw)) {
        ++lineNumber;
        std::string line = Trim(raw);
        if (line.empty() || line[0] == '#') continue;
        // Returns false so that a caller can report and leave in one statement. Clearing `out`
        // keeps a half-parsed script from being played.
        auto fail = [&](const std::string& what) {
            error = name + ":" + std::to_string(lineNumber) + ": " + what;
            out.clear();
            return false;
        };
        std::istringstream words(line);
        std::string command;
        words >> command;
        std::vector<std::string> args;
        for (std::string w; words >> w;) args.push_back(w);
        ScriptCommand c;
        c.line = lineNumber;
        // `values` must have room for `count` floats. On failure the message is already set, so
        // callers just return false.
        auto numbers = [&](size_t count, float* values, const char* form) {
            if (args.size() != count) return fail("'" + Quotable(command) + "' takes " + form);
            for (size_t i = 0; i < count; ++i)
                if (!ParseNumber(args[i], values[i])) return fail("'" + Quotable(args[i]) + "' is not a number");
            return true;
        };
        if (command == "wait") {
            c.kind = ScriptCommand::Kind::Wait;
            if (!numbers(1, &c.seconds, "SECONDS")) return false;
            if (c.seconds < 0) return fail("a wait cannot be negative");
        } else if (command == "tap") {
            c.kind = ScriptCommand::Kind::Tap;
            float v[2];
            if (!numbers(2, v, "X Y")) return false;
            c.from = c.to = {v[0], v[1]};
        } else if (command == "drag") {
            c.kind = ScriptCommand::Kind::Drag;
            float v[5];
            if (!numbers(5, v, "X1 Y1 X2 Y2 SECONDS")) return false;
            c.from = {v[0], v[1]};
            c.to = {v[2], v[3]};
            c.seconds = v[4];
            if (c.seconds < 0) return fail("a drag cannot last a negative time");
        } else if (command == "key") {
            c.kind = ScriptCommand::Kind::Key;
            // The key is the rest of the line, so "page up" reads as one key.
            const std::string name = Trim(line.substr(command.size()));
            // This `name` hides the script's name only here: `fail` captured the outer one, so its
            // message still starts with the script.
            if (name.empty()) return fail(std::string("'key' takes one of ") + KeyNamesHelp());
            std::optional<Key> key = KeyFromName(name);
            if (!key) return fail("unknown key '" + Quotable(name) + "' (" + KeyNamesHelp() + ")");
            c.key = *key;
        } else if (command == "screenshot" || command == "dump") {
            c.kind = command == "dump" ? ScriptCommand::Kind::Dump : ScriptCommand::Kind::Screenshot;
            // The file is the rest of the line, so names with spaces work.
            c.file = Trim(line.substr(command.size()));
            if (c.file.empty()) return fail("'" + command + "' takes FILE");
        } else if (command == "quit") {
            c.kind = ScriptCommand::Kind::Quit;
            if (!args.empty()) return fail("'quit' takes nothing");
        } else {
            return fail("unknown command '" + Quotable(command) + "'");
        }
        out.push_back(std::move(c));
    }
    return true;
}

bool LoadScript(const std::string& path, std::vector<ScriptCommand>& out, std::string& error) {
    // A folder opens as a stream that reads as empty, which would run as an empty script.
    struct stat st;
    // When stat itself fails, the open below reports the error.
    if (::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
        error = "cannot read script '" + path + "': it is a folder";
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot read script '" + path + "': " + std::strerror(errno);
        return false;
    }
    // Read one byte past the limit, so that an endless source (/dev/zero) stops there.
    std::string text(kMaxScriptBytes + 1, '\0');
    in.read(text.data(), (std::streamsize)text.size());
    // A file shorter than the buffer sets eofbit and failbit, which is the normal case here, so
    // only badbit counts as an error.
    if (in.bad()) {
        error = "cannot read script '" + path + "'";
        return false;
    }
    text.resize((size_t)in.gcount());
    // A file of exactly 4194304 bytes passes; one more byte fills the buffer and is refused.
    if (text.size() > kMaxScriptBytes) {
        error = "script '" + path + "' is larger than " + std::to_string(kMaxScriptBytes / (1024 * 1024)) + " MB";
        return false;
    }
    return ParseScript(text, path, out, error);
}

// In the switch, `break` goes on to the next command within the same frame, while `return` lets
// the world step first. `frameSeconds` must be above zero for waits and timed drags to progress.
void ScriptPlayer::BeforeFrame(World& world, double frameSeconds) {
    fedInput_ = false;
    Vec2 canvas = world.canvasSize();
    while (!finished() && !quit_ && error_.empty()) {
        const ScriptCommand& c = commands_[index_];
        switch (c.kind) {
        case ScriptCommand::Kind::Wait:
            // The wait takes the frames whose time it covers, to the nearest frame.
            if (c.seconds - elapsed_ > frameSeconds / 2) {
                // With frames of 0.25 s, "wait 1" returns here four times and the fifth call moves
                // on; "wait 0.1" takes no frame, as 0.1 is not above 0.125.
                elapsed_ += frameSeconds;
                return;
            }
            // Next zeroes `elapsed_`, so the rounding remainder is not carried into the following
            // command.
            Next();
            break;
        case ScriptCommand::Kind::Tap:
            if (phase_ == 0) {
                world.PointerDown(TopLeftToCanvas(c.from, canvas));
                phase_ = 1;
            } else {
                world.PointerUp(TopLeftToCanvas(c.from, canvas));
                Next();
            }
            fedInput_ = true;
            return;
        case ScriptCommand::Kind::Drag:
            // Press, moves and release each take their own frame: 0.5 s at 0.25 s a frame is a
            // press, moves to 0.5 and 1.0, then a release, four calls in all. A drag of 0 seconds
            // still makes one move, straight to the end.
            if (phase_ == 0) {
                world.PointerDown(TopLeftToCanvas(c.from, canvas));
                phase_ = 1;
            } else if (phase_ == 1) {
                elapsed_ += frameSeconds;
                double progress = c.seconds > 0 ? elapsed_ / c.seconds : 1.0;
                // Frame times summed in floating point fall a hair short of the total.
                float t = progress >= 1 - 1e-6 ? 1.0f : (float)progress;
                world.PointerMove(TopLeftToCanvas(Vec2::Lerp(c.from, c.to, t), canvas));
                if (t >= 1) phase_ = 2;
            } else {
                world.PointerUp(TopLeftToCanvas(c.to, canvas));
                Next();
            }
            fedInput_ = true;
            return;
        case ScriptCommand::Kind::Key:
            world.KeyDown(c.key);
            fedInput_ = true;
            Next();
            return;
        case ScriptCommand::Kind::Screenshot:
        case ScriptCommand::Kind::Dump: {
            const Capture& capture = c.kind == ScriptCommand::Kind::Dump ? dump : screenshot;
            std::string message;
            // Testing `capture` first matters because calling an empty std::function throws. A
            // failure leaves `index_` on this command, and the non-empty `error_` keeps later
            // calls out of the loop.
            if (!capture || !capture(c.file, message)) {
                if (message.empty()) message = "cannot write '" + c.file + "'";
                error_ = name_ + ":" + std::to_string(c.line) + ": " + message;
                return;
            }
            Next();
            break;
        }
        case ScriptCommand::Kind::Quit:
            // The index stays here, so `finished()` remains false after a quit; callers have to
            // check `quitRequested()` too.
            quit_ = true;
            return;
        }
    }
}

}  // namespace septet
