// Replay scripts: one command a line, read whole before the first frame, then fed to the world frame
// by frame.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/world.h"

namespace septet {

struct ScriptCommand {
    enum class Kind { Wait, Tap, Drag, Key, Screenshot, Dump, Quit };
    Kind kind = Kind::Wait;
    int line = 0;
    float seconds = 0;
    Vec2 from;  // reference pixels, origin at the top left
    Vec2 to;
    septet::Key key = septet::Key::Left;
    std::string file;
};

// False with "NAME:LINE: what is wrong" in error at the first malformed line.
bool ParseScript(const std::string& text, const std::string& name, std::vector<ScriptCommand>& out, std::string& error);
// The longest script read; a longer file (or an endless source) is refused.
inline constexpr size_t kMaxScriptBytes = 4 * 1024 * 1024;
// Reads and parses a script file; false with a message naming the file (and the line). A folder and a
// file longer than kMaxScriptBytes are refused.
bool LoadScript(const std::string& path, std::vector<ScriptCommand>& out, std::string& error);

// Plays the commands into a world. Call BeforeFrame once before each Step with the time that step will
// advance: a tap presses in one frame and releases in the next, a drag moves every frame of its time,
// a wait lets its time pass, and screenshot and dump capture the frame the last step produced.
class ScriptPlayer {
public:
    // A capture that fails returns false with a message; the player stops there.
    using Capture = std::function<bool(const std::string& file, std::string& error)>;

    // name is the script's file, for messages.
    explicit ScriptPlayer(std::vector<ScriptCommand> commands, std::string name = "script")
        : commands_(std::move(commands)), name_(std::move(name)) {}
    Capture screenshot;
    Capture dump;

    void BeforeFrame(World& world, double frameSeconds);
    bool finished() const { return index_ >= commands_.size(); }
    bool quitRequested() const { return quit_; }
    // Input given in the last BeforeFrame that the next step has yet to deliver.
    bool fedInput() const { return fedInput_; }
    bool failed() const { return !error_.empty(); }
    const std::string& error() const { return error_; }

private:
    void Next() {
        ++index_;
        phase_ = 0;
        elapsed_ = 0;
    }
    std::vector<ScriptCommand> commands_;
    std::string name_;
    size_t index_ = 0;
    int phase_ = 0;
    double elapsed_ = 0;
    bool quit_ = false;
    bool fedInput_ = false;
    std::string error_;
};

}  // namespace septet
