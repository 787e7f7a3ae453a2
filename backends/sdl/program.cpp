#include "backends/sdl/program.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <iostream>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <stdexcept>
#include <thread>

#include <csignal>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <SDL.h>
#include <SDL_ttf.h>

#include "backends/sdl/data_paths.h"
#include "backends/sdl/options.h"
#include "backends/sdl/pause_control.h"
#include "backends/sdl/renderer.h"
#include "backends/sdl/script.h"
#include "backends/sdl/sdl_audio.h"
#include "backends/sdl/view_dump.h"
#include "backends/sdl/window_canvas.h"
#include "platform/data_files.h"
#include "platform/frame_pacer.h"
#include "platform/pointer_cursor.h"
#include "platform/simulated_ads.h"

#ifndef SEPTET_VERSION
#define SEPTET_VERSION "0.0.0"
#endif

namespace septet {

namespace {

constexpr double kHeadlessStep = 1.0 / 60.0;

// The game's key for a pressed key, by what the key types in the player's layout. Keys held with
// Ctrl, Alt or the system key belong to the desktop, not to the game.
std::optional<Key> MapKey(const SDL_Keysym& k) {
    if (k.mod & (KMOD_CTRL | KMOD_ALT | KMOD_GUI)) return std::nullopt;
    const bool shift = k.mod & KMOD_SHIFT;
    const SDL_Keycode sym = k.sym;
    if (sym >= SDLK_0 && sym <= SDLK_9 && !shift) return DigitKey(int(sym - SDLK_0));
    if (sym >= SDLK_KP_1 && sym <= SDLK_KP_9) return DigitKey(int(sym - SDLK_KP_1) + 1);
    if (sym >= SDLK_a && sym <= SDLK_z) return LetterKey(char(sym));
    switch (sym) {
    case SDLK_LEFT: return Key::Left;
    case SDLK_RIGHT: return Key::Right;
    case SDLK_UP: return Key::Up;
    case SDLK_DOWN: return Key::Down;
    case SDLK_ESCAPE:
    case SDLK_AC_BACK: return Key::Escape;
    case SDLK_RETURN:
    case SDLK_RETURN2:
    case SDLK_KP_ENTER: return Key::Enter;
    case SDLK_SPACE: return Key::Space;
    case SDLK_TAB: return shift ? Key::BackTab : Key::Tab;
    case SDLK_PAGEUP: return Key::PageUp;
    case SDLK_PAGEDOWN: return Key::PageDown;
    case SDLK_F1:
    case SDLK_HELP: return Key::F1;
    case SDLK_QUESTION: return Key::Help;
    case SDLK_SLASH: return shift ? std::optional<Key>(Key::Help) : std::nullopt;
    case SDLK_KP_0: return Key::Digit0;
    default: return std::nullopt;
    }
}

bool IsFile(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool WriteTextFile(const std::string& path, const std::string& text, std::string& error) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (out) out << text;
    if (out) out.close();
    if (!out) {
        error = "cannot write '" + path + "': " + std::strerror(errno);
        return false;
    }
    return true;
}

// ---- stopping on a signal ----

volatile std::sig_atomic_t stopSignal = 0;
// The handler's wake-up line to a watcher thread, which posts a quit event: a window waiting for its
// next event (an idle window sleeps up to a second) then ends at once instead of at its next wake.
int stopPipe[2] = {-1, -1};

void OnStopSignal(int signal) {
    stopSignal = signal;
    if (stopPipe[1] >= 0) {
        const char byte = 1;
        [[maybe_unused]] ssize_t written = ::write(stopPipe[1], &byte, 1);
    }
}

// Waits on the pipe for the life of the program; the quit event it posts is safe from any thread once
// the event queue runs, and harmless before (the loops read the flag too).
void WatchStopPipe() {
    char byte;
    while (true) {
        ssize_t got = ::read(stopPipe[0], &byte, 1);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return;
        SDL_Event quit{};
        quit.type = SDL_QUIT;
        SDL_PushEvent(&quit);
    }
}

// SIGTERM, SIGINT and SIGHUP end the frame loop, which then saves as a normal quit does. SDL is told to
// leave these signals alone: its handlers only post a quit event, which a headless run never reads.
void CatchStopSignals() {
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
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

// The PNG writer does not report a failed last flush (a full disk, /dev/full), so the image goes to a
// private temporary file first and is copied to its place with every write checked.
bool WritePngChecked(const std::string& file, const std::function<bool(const std::string&, std::string&)>& save,
                     std::string& error) {
    const char* tmp = std::getenv("TMPDIR");
    std::string temp = std::string(tmp && tmp[0] == '/' ? tmp : "/tmp") + "/septet-screenshot-XXXXXX";
    int fd = ::mkstemp(temp.data());
    if (fd < 0) {
        error = "cannot write '" + file + "': no temporary file: " + std::strerror(errno);
        return false;
    }
    ::close(fd);
    std::string bytes;
    bool saved = save(temp, error);
    if (saved) {
        std::ifstream in(temp, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        saved = !in.bad();
    }
    ::unlink(temp.c_str());
    if (!saved) {
        error = "cannot write '" + file + "'" + (error.empty() ? "" : ": " + error);
        return false;
    }
    return WriteTextFile(file, bytes, error);
}

// SDL and its libraries for the length of the program.
struct SdlSession {
    bool sdl = false;
    bool ttf = false;
    ~SdlSession() {
        if (ttf) TTF_Quit();
        if (sdl) SDL_Quit();
    }
};

// What SDL is told before any of it starts.
void PrepareSdl() {
    // Touches come as touches and mice as mice; the mouse events SDL makes up for touches are dropped
    // where they arrive.
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    // A puzzle waits for its player: the screen saver and the display's sleep keep their course (SDL
    // would hold them off for as long as the window is open).
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    SDL_SetMainReady();
    CatchStopSignals();
}

// The hand over buttons and the arrow elsewhere, for the window's mouse. Lives while SDL does.
class CursorShape {
public:
    CursorShape() = default;
    CursorShape(const CursorShape&) = delete;
    CursorShape& operator=(const CursorShape&) = delete;
    ~CursorShape() {
        if (hand_) SDL_FreeCursor(hand_);
    }
    void Show(PointerCursor cursor) {
        if (cursor == shown_) return;
        if (cursor == PointerCursor::Hand && !hand_) hand_ = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_HAND);
        SDL_Cursor* shape = cursor == PointerCursor::Hand ? hand_ : SDL_GetDefaultCursor();
        if (!shape) return;
        SDL_SetCursor(shape);
        shown_ = cursor;
    }

private:
    SDL_Cursor* hand_ = nullptr;
    PointerCursor shown_ = PointerCursor::Arrow;
};

// An environment variable set for the object's life, then put back as it was.
class ScopedEnvironment {
public:
    ScopedEnvironment(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) previous_ = old;
        setenv(name, value, 1);
    }
    ~ScopedEnvironment() {
        if (previous_) setenv(name_, previous_->c_str(), 1);
        else unsetenv(name_);
    }
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

private:
    const char* name_;
    std::optional<std::string> previous_;
};

// Held while SDL's video starts. The program reads keys, never typed text, yet SDL's X11 start opens
// an input method: Xlib parses the locale's whole Compose table for it (about 15 ms of the start), and
// SDL reaches for the session bus to find an input method service, which with no bus running means
// forking a bus launcher. Neither is of use here, so for the start the Compose table is empty and the
// bus address names none. Set before the start thread runs and put back after it has been joined, so
// no other thread reads the environment meanwhile; programs the game opens later get it unchanged.
struct QuietVideoStart {
    ScopedEnvironment compose{"XCOMPOSEFILE", "/dev/null"};
    ScopedEnvironment bus{"DBUS_SESSION_BUS_ADDRESS", "disabled:"};
};

// Whether the window program has a display to show its window on. SDL falls back to its offscreen
// driver when no display answers, where a window runs unseen until killed; a driver named in
// SDL_VIDEODRIVER is taken as asked for. When there is one, SDL's video stays started for the program
// (connecting to the display a second time cost about a tenth of the start).
int RequireDisplay(const std::string& name) {
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    bool explicitDriver = asked && *asked;
    std::string problem;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        problem = SDL_GetError();
    } else {
        const char* driver = SDL_GetCurrentVideoDriver();
        std::string used = driver ? driver : "";
        if (!explicitDriver && (used == "offscreen" || used == "dummy")) problem = "only SDL's " + used + " driver started";
        if (!problem.empty()) SDL_QuitSubSystem(SDL_INIT_VIDEO);
        // No text is typed anywhere in the game: keys come as keys, not through an input method.
        else SDL_StopTextInput();
    }
    if (problem.empty()) return 0;
    std::cerr << name << ": there is no display to open the window on (" << problem << ").\n"
              << "Set DISPLAY or WAYLAND_DISPLAY to a running display, or run without a window:\n"
              << "  " << name << " --headless [--script FILE] [--screenshot FILE]\n";
    return 2;
}

class Program {
public:
    Program(const ProgramContent& content, const Options& options) : content_(content), options_(options) {}
    int Run(std::vector<ScriptCommand> script, bool hasScript);

private:
    int Fail(const std::string& message) {
        std::cerr << content_.name << ": " << message << "\n";
        return 1;
    }
    bool Screenshot(const std::string& file, std::string& error);
    bool Dump(const std::string& file, std::string& error) { return WriteTextFile(file, DumpViewTree(*world_), error); }
    int RunHeadless();
    int RunWindow();
    bool OpenWindow();
    std::unique_ptr<Audio> MakeAudio();
    // What the start makes ready before the first frame: the data folder's lock, the store, the world
    // and its first screen. Lines for stderr wait in `messages` until the start is joined.
    struct StartResult {
        std::vector<std::string> messages;
        std::string failure;  // set when the program cannot go on
        bool heldElsewhere = false;
    };
    StartResult Start(std::unique_ptr<Audio> audio);
    void HandleEvent(const SDL_Event& e);
    void ShowCursorAt(int x, int y);
    CanvasMapping WindowMapping() const;

    const ProgramContent& content_;
    const Options& options_;
    FontFiles fonts_;
    std::unique_ptr<World> world_;
    SdlAudio* audio_ = nullptr;
    std::unique_ptr<ScriptPlayer> player_;
    std::unique_ptr<OffscreenCanvas> offscreen_;
    PauseControl pause_;
    std::unique_ptr<FolderLock> folderLock_;
    std::string storeNote_;  // why progress will not be kept, when it will not

    SDL_Window* window_ = nullptr;
    std::unique_ptr<WindowCanvas> canvas_;
    bool running_ = true;
    FramePacer pacer_;
    bool mouseDown_ = false;
    std::map<SDL_FingerID, int> fingers_;
    CursorShape* cursor_ = nullptr;
};

int Program::Run(std::vector<ScriptCommand> script, bool hasScript) {
    SdlSession session;
    if (SDL_Init(0) != 0) return Fail(std::string("cannot start SDL: ") + SDL_GetError());
    session.sdl = true;
    if (TTF_Init() != 0) return Fail(std::string("cannot start the font renderer: ") + TTF_GetError());
    session.ttf = true;

    std::string executableFolder;
    if (char* base = SDL_GetBasePath()) {
        executableFolder = base;
        SDL_free(base);
    }
    std::string dataFolder = FindDataFolder(executableFolder);
    // The content reads its JSON assets from the same folder as the fonts.
    SetDataRoot(dataFolder);
    fonts_ = {dataFolder + "/fonts/DejaVuSans.ttf", dataFolder + "/fonts/DejaVuSans-Bold.ttf",
              dataFolder + "/fonts/fontawesome-webfont.ttf"};
    for (const std::string* font : {&fonts_.sans, &fonts_.sansBold, &fonts_.icons})
        if (!IsFile(*font)) return Fail("missing font file '" + *font + "'");

    if (hasScript) {
        player_ = std::make_unique<ScriptPlayer>(std::move(script), options_.scriptFile);
        player_->screenshot = [this](const std::string& f, std::string& e) { return Screenshot(f, e); };
        player_->dump = [this](const std::string& f, std::string& e) { return Dump(f, e); };
    }
    // Made here, before the start thread: its SDL subsystem starts on this thread, as the video does.
    std::unique_ptr<Audio> audio = MakeAudio();

    // A window's start: the display comes up on this thread while the start thread opens the store and
    // builds the world (neither needs the other), and the two meet before the first frame.
    StartResult started;
    int status = 0;
    if (options_.headless) {
        started = Start(std::move(audio));
    } else {
        if (audio_) audio_->HoldDevice(true);
        auto quiet = std::make_unique<QuietVideoStart>();
        std::thread starter([this, &started, &audio] { started = Start(std::move(audio)); });
        status = RequireDisplay(content_.name);
        if (status == 0 && !OpenWindow()) status = 1;
        starter.join();
        quiet.reset();
        if (audio_) audio_->HoldDevice(false);
    }
    // With no display nothing else is said: the command to run without one is what matters.
    if (status == 0)
        for (const std::string& line : started.messages) std::cerr << content_.name << ": " << line << "\n";
    if (status == 0 && started.heldElsewhere) {
        if (!options_.headless) SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "Septet", started.failure.c_str(), nullptr);
        status = 1;
    } else if (status == 0 && !started.failure.empty()) {
        status = 1;
    }

    if (status == 0) {
        try {
            status = options_.headless ? RunHeadless() : RunWindow();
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

    offscreen_.reset();
    world_.reset();
    canvas_.reset();
    if (window_) SDL_DestroyWindow(window_);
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

bool Program::Screenshot(const std::string& file, std::string& error) {
    if (!offscreen_) {
        Vec2 size = world_->canvasSize();
        offscreen_ = OffscreenCanvas::Create((int)std::lround(size.x), (int)std::lround(size.y), fonts_, error);
        if (!offscreen_) return false;
    }
    offscreen_->Draw(world_->BuildDrawList());
    return WritePngChecked(file, [this](const std::string& f, std::string& e) { return offscreen_->SavePng(f, e); }, error);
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

CanvasMapping Program::WindowMapping() const { return CanvasMapping::Fit(world_->canvasSize(), canvas_->OutputSize()); }

// A run with no display has nobody to hear it: no audio device is opened, so no audio thread starts
// and none has to be waited for at exit.
std::unique_ptr<Audio> Program::MakeAudio() {
    if (options_.headless) return std::make_unique<SilentAudio>();
    auto audio = std::make_unique<SdlAudio>();
    audio_ = audio.get();
    return audio;
}

void Program::HandleEvent(const SDL_Event& e) {
    World& world = *world_;
    auto windowPoint = [&](int x, int y) {
        int w = 0, h = 0;
        SDL_GetWindowSize(window_, &w, &h);
        return WindowMapping().WindowToCanvas({(float)x, (float)y}, {(float)w, (float)h});
    };
    switch (e.type) {
    case SDL_QUIT:
    case SDL_APP_TERMINATING:
        running_ = false;
        break;
    case SDL_APP_WILLENTERBACKGROUND:
        pause_.Pause(world.clock());
        break;
    case SDL_APP_DIDENTERFOREGROUND:
        pause_.Resume(world.clock());
        break;
    case SDL_WINDOWEVENT:
        switch (e.window.event) {
        case SDL_WINDOWEVENT_FOCUS_LOST:
            pause_.Pause(world.clock());
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            pause_.Resume(world.clock());
            break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            canvas_->Resized();
            pacer_.Invalidate();
            break;
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_RESTORED:
            pacer_.Invalidate();
            break;
        default:
            break;
        }
        break;
    case SDL_MOUSEBUTTONDOWN:
        if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
        mouseDown_ = true;
        world.PointerDown(windowPoint(e.button.x, e.button.y), 0);
        break;
    case SDL_MOUSEMOTION:
        if (e.motion.which == SDL_TOUCH_MOUSEID) break;
        if (!mouseDown_) ShowCursorAt(e.motion.x, e.motion.y);
        if (!mouseDown_) break;
        world.PointerMove(windowPoint(e.motion.x, e.motion.y), 0);
        break;
    case SDL_MOUSEBUTTONUP:
        if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || !mouseDown_) break;
        mouseDown_ = false;
        world.PointerUp(windowPoint(e.button.x, e.button.y), 0);
        ShowCursorAt(e.button.x, e.button.y);
        break;
    case SDL_FINGERDOWN: {
        // Pointer 0 is the mouse; fingers take the lowest free number above it.
        int id = 1;
        while (std::any_of(fingers_.begin(), fingers_.end(), [&](auto& f) { return f.second == id; })) ++id;
        fingers_[e.tfinger.fingerId] = id;
        world.PointerDown(WindowMapping().NormalizedToCanvas({e.tfinger.x, e.tfinger.y}), id);
        break;
    }
    case SDL_FINGERMOTION: {
        auto it = fingers_.find(e.tfinger.fingerId);
        if (it != fingers_.end()) world.PointerMove(WindowMapping().NormalizedToCanvas({e.tfinger.x, e.tfinger.y}), it->second);
        break;
    }
    case SDL_FINGERUP: {
        auto it = fingers_.find(e.tfinger.fingerId);
        if (it == fingers_.end()) break;
        world.PointerUp(WindowMapping().NormalizedToCanvas({e.tfinger.x, e.tfinger.y}), it->second);
        fingers_.erase(it);
        break;
    }
    case SDL_KEYDOWN:
        if (e.key.repeat) break;
        if (std::optional<Key> key = MapKey(e.key.keysym)) world.KeyDown(*key);
        break;
    default:
        break;
    }
}

void Program::ShowCursorAt(int x, int y) {
    if (!cursor_) return;
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    cursor_->Show(CursorAt(*world_, WindowMapping().WindowToCanvas({(float)x, (float)y}, {(float)w, (float)h})));
}

// Runs while the start thread builds the world, so it touches neither the world nor the log. The
// window stays hidden until its first frame is drawn (see RunWindow): no empty window shows first.
bool Program::OpenWindow() {
    int width = 540, height = 960;
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.h > 200) {
        height = usable.h * 85 / 100;
        width = height * 9 / 16;
    }
    window_ = SDL_CreateWindow("Septet", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                               SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_HIDDEN);
    if (!window_) {
        Fail(std::string("cannot open a window: ") + SDL_GetError());
        return false;
    }
    SDL_SetWindowMinimumSize(window_, 180, 320);
    std::string error;
    canvas_ = WindowCanvas::Create(window_, fonts_, error);
    if (!canvas_) {
        Fail(error);
        return false;
    }
    return true;
}

int Program::RunWindow() {
    if (!storeNote_.empty()) SDL_SetWindowTitle(window_, ("Septet (" + storeNote_ + ")").c_str());
    Log::Info(std::string("video: ") + SDL_GetCurrentVideoDriver() + ", " + canvas_->Describe());
    CursorShape cursor;
    cursor_ = &cursor;
    struct ForgetCursor {
        CursorShape*& cursor;
        ~ForgetCursor() { cursor = nullptr; }
    } forget{cursor_};

    const Uint64 frequency = SDL_GetPerformanceFrequency();
    Uint64 previous = SDL_GetPerformanceCounter();
    long long frames = 0;
    bool revealed = false;
    SDL_Event event;
    while (running_ && !stopSignal) {
        Uint64 frameStart = SDL_GetPerformanceCounter();
        bool hadInput = false;
        while (SDL_PollEvent(&event)) {
            HandleEvent(event);
            hadInput = true;
        }
        if (!running_) break;
        double dt = pacer_.FrameTime((double)(frameStart - previous) / (double)frequency);
        previous = frameStart;

        if (player_ && frames >= 1 && !player_->finished()) {
            player_->BeforeFrame(*world_, dt);
            if (player_->failed()) return Fail(player_->error());
            if (player_->quitRequested()) break;
        }
        world_->Step((float)dt);
        ++frames;
        DrawList list = world_->BuildDrawList();
        bool changed = pacer_.NeedsDraw(list);
        if (changed) {
            std::string error;
            if (!canvas_->Show(list, pacer_.FullRedrawWanted() ? nullptr : pacer_.OnScreen(), error)) return Fail(error);
            // The window appears with its first picture in it.
            if (!revealed && !canvas_->Reveal(list, error)) return Fail(error);
            revealed = true;
            pacer_.Drawn(std::move(list));
        }
        if (options_.frames && frames >= options_.frames) break;
        if (world_->app().quitRequested) break;
        audio_->PauseWhenSilent();

        bool idle = !changed && world_->IsIdle() && (!player_ || player_->finished());
        if (idle) {
            pacer_.Slept();
            if (SDL_WaitEventTimeout(&event, FramePacer::kIdleWakeMs)) HandleEvent(event);
            continue;
        }
        double frameSeconds = pacer_.NextFrameSeconds(*world_, hadInput || mouseDown_ || !fingers_.empty() ||
                                                                   (player_ && !player_->finished()));
        Uint64 deadline = frameStart + (Uint64)(frequency * frameSeconds);
        while (running_ && !stopSignal) {
            Uint64 now = SDL_GetPerformanceCounter();
            if (now >= deadline) break;
            int ms = (int)std::ceil((double)(deadline - now) * 1000.0 / (double)frequency);
            if (SDL_WaitEventTimeout(&event, std::max(ms, 1))) {
                HandleEvent(event);
                // A slow frame ends early for input, so a tap waits no longer than at the full rate.
                if (frameSeconds > FramePacer::kFrameSeconds) break;
            }
        }
    }
    return 0;
}

}  // namespace

int RunProgram(int argc, char** argv, const ProgramContent& content) {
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

    // The whole script is read before anything starts, so a bad line costs no half-run.
    std::vector<ScriptCommand> script;
    if (!options.scriptFile.empty()) {
        std::string error;
        if (!LoadScript(options.scriptFile, script, error)) {
            std::cerr << content.name << ": " << error << "\n";
            return 2;
        }
    }
    if (options.verbose) Log::SetEchoLevel(LogLevel::Debug);
    // Headless means no display at all, whatever the environment asks for, and no sound device unless
    // one is named (the sound system's own complaints about a machine without one stay off the terminal).
    if (options.headless) {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
    }
    PrepareSdl();

    Program program(content, options);
    return program.Run(std::move(script), !options.scriptFile.empty());
}

}  // namespace septet
