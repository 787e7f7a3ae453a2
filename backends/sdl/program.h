// The desktop program: command line, services, and the frame loop in a window or headless.
#pragma once

#include <csignal>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "backends/sdl/options.h"
#include "backends/sdl/pause_control.h"
#include "backends/sdl/script.h"
#include "platform/world.h"

namespace septet {

struct ProgramContent {
    std::string name = "septet";  // in messages and the usage line
    std::function<void(World&)> registerContent;
    std::string mainScreen;
    // Writes everything the player would miss if the process stopped now.
    std::function<void(World&)> saveAll;
    // The keys while playing, for --help.
    std::vector<HelpKey> playKeys;
};

// What the window's frame loop works with; the program owns all of it.
struct WindowSession {
    World& world;
    ScriptPlayer* player;  // null without a script
    PauseControl& pause;
    long long frameLimit;   // --frames, 0 for none
    std::string storeNote;  // why progress will not be kept, when it will not
    // Set by SIGTERM, SIGINT or SIGHUP.
    const volatile std::sig_atomic_t& stopSignal;
    // Says the message on stderr and gives the exit status 1.
    std::function<int(const std::string&)> fail;
};

// The display and the pictures (SDL): the window and its frame loop, screenshots, sound. A binary
// without them runs headless only (see RunProgram).
class ProgramVideo {
public:
    virtual ~ProgramVideo() = default;
    // Before anything else starts: SDL, its hints and the font renderer. False with a message.
    virtual bool Start(bool headless, std::string& error) = 0;
    // The sound of a window; headless runs are silent.
    virtual std::unique_ptr<Audio> MakeAudio() = 0;
    // Around the start thread (see Program::Run): BeforeDisplay on the main thread before the start
    // thread runs, OpenDisplay meanwhile, AfterDisplay once it has been joined. OpenDisplay brings up
    // the display and opens the window, hidden until its first frame; it returns 0, 2 when there is no
    // display, 1 when the window cannot be opened (said on stderr).
    virtual void BeforeDisplay() = 0;
    virtual int OpenDisplay(const std::string& name, const std::string& dataFolder) = 0;
    virtual void AfterDisplay() = 0;
    // The window's frame loop, until the player quits, a signal or the script ends it; the exit status.
    virtual int RunWindow(WindowSession& session) = 0;
    // A headless run that will take screenshots says so once the data folder is known, before the
    // world starts: the drawing may get ready meanwhile, on a thread of its own.
    virtual void PrepareScreenshots(const std::string& dataFolder) { (void)dataFolder; }
    virtual bool Screenshot(World& world, const std::string& dataFolder, const std::string& file, std::string& error) = 0;
    // A message box, where a display is up.
    virtual void ShowError(const std::string& message) = 0;
    // A function that ends a window's wait for its next event, safe to call from any thread at any
    // time (a signal's watcher calls it).
    using Waker = void (*)();
    virtual Waker WakeUp() const = 0;
};

// RunProgram's status when the run needs a window or a screenshot and no video was given: nothing
// has started yet, and the caller may run it again with video (see video_module.h).
constexpr int kNeedsVideo = -1;

// Returns the process's exit status: 0 done, 1 failed while running, 2 bad command line or script, or
// kNeedsVideo.
int RunProgram(int argc, char** argv, const ProgramContent& content, ProgramVideo* video);

}  // namespace septet
