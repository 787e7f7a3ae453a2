#include "backends/sdl/program.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <memory>
#include <random>
#include <stdexcept>
#include <thread>

#include <csignal>

#include <fcntl.h>
#include <locale.h>
#include <sys/stat.h>
#include <unistd.h>

#include "backends/sdl/data_paths.h"
#include "backends/sdl/view_dump.h"
#include "platform/data_files.h"
#include "platform/simulated_ads.h"

#ifndef SEPTET_VERSION
#define SEPTET_VERSION "0.0.0"
#endif

namespace septet {

namespace {

constexpr double kHeadlessStep = 1.0 / 60.0;

bool IsFile(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// ---- stopping on a signal ----

volatile std::sig_atomic_t stopSignal = 0;
// The handler's wake-up line to a watcher thread, which wakes the window: a window waiting for its
// next event (an idle window sleeps up to a second) then ends at once instead of at its next wake.
int stopPipe[2] = {-1, -1};
std::atomic<ProgramVideo::Waker> wakeVideo{nullptr};

void OnStopSignal(int signal) {
    stopSignal = signal;
    if (stopPipe[1] >= 0) {
        const char byte = 1;
        [[maybe_unused]] ssize_t written = ::write(stopPipe[1], &byte, 1);
    }
}

// Waits on the pipe for the life of the program; waking a window is safe from any thread once its
// events run, and harmless before (the loops read the flag too).
void WatchStopPipe() {
    char byte;
    while (true) {
        ssize_t got = ::read(stopPipe[0], &byte, 1);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return;
        if (ProgramVideo::Waker wake = wakeVideo.load()) wake();
    }
}

// SIGTERM, SIGINT and SIGHUP end the frame loop, which then saves as a normal quit does.
void CatchStopSignals() {
    if (stopPipe[0] < 0 && ::pipe2(stopPipe, O_CLOEXEC | O_NONBLOCK) == 0) {
        // The reading end blocks; only the handler's end must never block.
        ::fcntl(stopPipe[0], F_SETFL, ::fcntl(stopPipe[0], F_GETFL) & ~O_NONBLOCK);
        std::thread(WatchStopPipe).detach();
    }
    struct sigaction action {};
    action.sa_handler = OnStopSignal;
    sigemptyset(&action.sa_mask);
    for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
        // A signal ignored by whoever started us (nohup, a background job) stays ignored.
        struct sigaction previous {};
        if (sigaction(signal, nullptr, &previous) == 0 && previous.sa_handler == SIG_IGN) continue;
        sigaction(signal, &action, nullptr);
    }
}

const char* StopSignalName(int signal) {
    switch (signal) {
    case SIGTERM: return "SIGTERM";
    case SIGINT: return "SIGINT";
    case SIGHUP: return "SIGHUP";
    default: return "a signal";
    }
}

// Whether the run draws anything: a window, or a screenshot asked for on the command line or in the
// script.
bool NeedsVideo(const Options& options, const std::vector<ScriptCommand>& script) {
    if (!options.headless || !options.screenshotFile.empty()) return true;
    return std::any_of(script.begin(), script.end(),
                       [](const ScriptCommand& c) { return c.kind == ScriptCommand::Kind::Screenshot; });
}

class Program {
public:
    Program(const ProgramContent& content, const Options& options, ProgramVideo* video)
        : content_(content), options_(options), video_(video) {}
    int Run(std::vector<ScriptCommand> script, bool hasScript);

private:
    int Fail(const std::string& message) {
        std::cerr << content_.name << ": " << message << "\n";
        return 1;
    }
    bool Screenshot(const std::string& file, std::string& error) {
        if (!video_) {
            error = "cannot write '" + file + "': this run has no renderer";
            return false;
        }
        return video_->Screenshot(*world_, dataFolder_, file, error);
    }
    bool Dump(const std::string& file, std::string& error) { return WriteWholeFile(file, DumpViewTree(*world_), error); }
    int RunHeadless();
    // What the start makes ready before the first frame: the data folder's lock, the store, the world
    // and its first screen. Lines for stderr wait in `messages` until the start is joined.
    struct StartResult {
        std::vector<std::string> messages;
        std::string failure;  // set when the program cannot go on
        bool heldElsewhere = false;
    };
    StartResult Start(std::unique_ptr<Audio> audio);

    const ProgramContent& content_;
    const Options& options_;
    ProgramVideo* video_;
    std::string dataFolder_;
    std::unique_ptr<World> world_;
    std::unique_ptr<ScriptPlayer> player_;
    PauseControl pause_;
    std::unique_ptr<FolderLock> folderLock_;
    std::string storeNote_;  // why progress will not be kept, when it will not
};

int Program::Run(std::vector<ScriptCommand> script, bool hasScript) {
    if (video_) {
        std::string error;
        if (!video_->Start(options_.headless, error)) return Fail(error);
        wakeVideo = video_->WakeUp();
    }
    dataFolder_ = FindDataFolder(ExecutableFolder());
    // The content reads its JSON assets from the same folder as the fonts.
    SetDataRoot(dataFolder_);
    for (const std::string& font : FontPaths(dataFolder_))
        if (!IsFile(font)) return Fail("missing font file '" + font + "'");
    if (video_ && options_.headless && NeedsVideo(options_, script)) video_->PrepareScreenshots(dataFolder_);

    if (hasScript) {
        player_ = std::make_unique<ScriptPlayer>(std::move(script), options_.scriptFile);
        player_->screenshot = [this](const std::string& f, std::string& e) { return Screenshot(f, e); };
        player_->dump = [this](const std::string& f, std::string& e) { return Dump(f, e); };
    }

    // A window's start: the display comes up on this thread while the start thread opens the store and
    // builds the world (neither needs the other), and the two meet before the first frame. The audio
    // is made here, on this thread; its SDL subsystem starts on this thread too, after the first frame.
    StartResult started;
    int status = 0;
    if (options_.headless) {
        started = Start(std::make_unique<SilentAudio>());
    } else {
        std::unique_ptr<Audio> audio = video_->MakeAudio();
        video_->BeforeDisplay();
        std::thread starter([this, &started, &audio] {
            // SDL's X11 start switches the process's locale to the environment's for a moment (for its
            // input method); the start thread parses numbers meanwhile, so it keeps a "C" locale of
            // its own, the one the program runs in.
            locale_t c = newlocale(LC_ALL_MASK, "C", nullptr);
            if (c) uselocale(c);
            started = Start(std::move(audio));
            if (c) {
                uselocale(LC_GLOBAL_LOCALE);
                freelocale(c);
            }
        });
        try {
            status = video_->OpenDisplay(content_.name, dataFolder_);
        } catch (const std::exception& e) {
            status = Fail(e.what());
        }
        starter.join();
        video_->AfterDisplay();
    }
    // With no display nothing else is said: the command to run without one is what matters.
    if (status == 0)
        for (const std::string& line : started.messages) std::cerr << content_.name << ": " << line << "\n";
    if (status == 0 && !started.failure.empty()) {
        if (started.heldElsewhere && !options_.headless) video_->ShowError(started.failure);
        status = 1;
    }

    if (status == 0) {
        try {
            if (options_.headless) {
                status = RunHeadless();
            } else {
                WindowSession session{*world_, player_.get(), pause_, options_.frames, storeNote_, stopSignal,
                                      [this](const std::string& message) { return Fail(message); }};
                status = video_->RunWindow(session);
            }
            if (status == 0) pause_.onPause();
            if (status == 0 && stopSignal) Log::Info(std::string("Stopped by ") + StopSignalName(stopSignal) + "; progress saved");
        } catch (const std::exception& e) {
            status = Fail(e.what());
        }
    }
    if (status == 0 && !options_.screenshotFile.empty()) {
        std::string error;
        if (!Screenshot(options_.screenshotFile, error)) status = Fail(error);
    }
    world_.reset();
    return status;
}

// Runs on the start thread in a window (touching no SDL), on the main thread headless.
Program::StartResult Program::Start(std::unique_ptr<Audio> audio) {
    StartResult result;
    auto fail = [&](const std::string& message) {
        result.messages.push_back(message);
        result.failure = message;
        return result;
    };
    std::string settingsFolder = options_.dataDir.empty() ? DefaultSettingsFolder() : options_.dataDir;
    std::string folderError;
    // A folder that cannot be made leaves the store to fail and fall back to memory with its own line.
    if (!EnsurePrivateFolder(settingsFolder, folderError)) result.messages.push_back(folderError);
    std::string lockError;
    switch (FolderLock::Acquire(settingsFolder, folderLock_, lockError)) {
    case FolderLock::Result::Held:
        break;
    case FolderLock::Result::Unavailable:
        // Nothing can be written there either; the store says what that means for progress.
        result.messages.push_back(lockError);
        break;
    case FolderLock::Result::HeldElsewhere:
        result.heldElsewhere = true;
        return fail(lockError + "; close it first, since only one copy can keep the progress there");
    }

    try {
        WorldServices services;
        services.store = OpenSettingsStore(settingsFolder + "/settings.db", &storeNote_);
        if (!storeNote_.empty()) result.messages.push_back(storeNote_);
        services.random = std::make_unique<SeededRandom>(options_.hasSeed ? options_.seed : std::random_device{}());
        // No ad network exists in this build: the simulated service shows a labelled placeholder video.
        services.ads = std::make_unique<SimulatedAds>();
        services.audio = std::move(audio);
        services.app = std::make_unique<DesktopAppServices>();
        world_ = std::make_unique<World>(std::move(services));
        pause_.onPause = [this] {
            if (content_.saveAll) content_.saveAll(*world_);
        };
        if (content_.registerContent) content_.registerContent(*world_);
        world_->LoadScreen(content_.mainScreen);
    } catch (const std::exception& e) {
        return fail(e.what());
    }
    return result;
}

int Program::RunHeadless() {
    long long frames = 0;
    while (!stopSignal) {
        // The script starts once the first frame has laid the screen out and started its boards.
        if (player_ && frames >= 1) {
            player_->BeforeFrame(*world_, kHeadlessStep);
            if (player_->failed()) return Fail(player_->error());
            if (player_->quitRequested()) break;
            if (!options_.frames && player_->finished() && !player_->fedInput()) break;
        } else if (!options_.frames && frames >= 1) {
            break;
        }
        world_->Step((float)kHeadlessStep);
        ++frames;
        if (options_.frames && frames >= options_.frames) break;
        if (world_->app().quitRequested) break;
    }
    return 0;
}

}  // namespace

int RunProgram(int argc, char** argv, const ProgramContent& content, ProgramVideo* video) {
    std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + std::max(argc, 1));
    Options options;
    ParseResult parsed = ParseOptions(args, options);
    switch (parsed.kind) {
    case ParseResult::Kind::Help:
        std::cout << UsageText(content.name, content.playKeys);
        return 0;
    case ParseResult::Kind::Version:
        std::cout << content.name << " " << SEPTET_VERSION << "\n";
        return 0;
    case ParseResult::Kind::Error:
        std::cerr << content.name << ": " << parsed.message << "\n"
                  << "Try '" << content.name << " --help' for more information.\n";
        return 2;
    case ParseResult::Kind::Run:
        break;
    }

    // Without video a script must be read to see whether it takes screenshots; one that is no plain
    // file (a pipe) could be read only once, so the run with video reads it.
    if (!video && !options.scriptFile.empty() && !IsFile(options.scriptFile)) return kNeedsVideo;
    // The whole script is read before anything starts, so a bad line costs no half-run.
    std::vector<ScriptCommand> script;
    if (!options.scriptFile.empty()) {
        std::string error;
        if (!LoadScript(options.scriptFile, script, error)) {
            std::cerr << content.name << ": " << error << "\n";
            return 2;
        }
    }
    if (!video && NeedsVideo(options, script)) return kNeedsVideo;
    if (options.verbose) Log::SetEchoLevel(LogLevel::Debug);
    // Headless means no display at all, whatever the environment asks for, and no sound device unless
    // one is named (the sound system's own complaints about a machine without one stay off the terminal).
    if (options.headless) {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
    }
    CatchStopSignals();

    Program program(content, options, video);
    return program.Run(std::move(script), !options.scriptFile.empty());
}

}  // namespace septet
