#include "backends/sdl/sdl_video.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <system_error>
#include <thread>
#include <vector>

#include <SDL.h>
#include <SDL_ttf.h>

#include "backends/sdl/data_paths.h"
#include "backends/sdl/renderer.h"
#include "backends/sdl/sdl_audio.h"
#include "backends/sdl/window_canvas.h"
#include "platform/frame_pacer.h"
#include "platform/pointer_cursor.h"

namespace septet {

namespace {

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

// Held while SDL and its video start. The program reads keys, never typed text, yet SDL's X11 start
// opens an input method: Xlib parses the locale's whole Compose table for it (about 15 ms of the
// start), and SDL reaches for the session bus (at its own start, and to find an input method service),
// which with no bus running means forking a bus launcher. Neither is of use here, so for the start the
// Compose table is empty and the bus address names none; SDL then leaves D-Bus alone for good. Set
// before the start thread runs and put back after it has been joined, so no other thread reads the
// environment meanwhile; programs the game opens later get it unchanged.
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

FontFiles FontsOf(const std::string& dataFolder) {
    std::vector<std::string> paths = FontPaths(dataFolder);
    return {paths[0], paths[1], paths[2]};
}

void PostQuit() {
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
}

class SdlVideo : public ProgramVideo {
public:
    ~SdlVideo() override {
        if (preparing_.joinable()) preparing_.join();
        prepared_.reset();
        offscreen_.reset();
        canvas_.reset();
        if (window_) SDL_DestroyWindow(window_);
        if (ttf_) TTF_Quit();
        if (sdl_) SDL_Quit();
    }

    bool Start(bool headless, std::string& error) override {
        // SDL's own start already looks for the session bus; a window keeps the quiet environment
        // until the display is up (AfterDisplay), a headless run only for SDL's start.
        quiet_ = std::make_unique<QuietVideoStart>();
        struct PutBack {
            bool now;
            std::unique_ptr<QuietVideoStart>& quiet;
            ~PutBack() {
                if (now) quiet.reset();
            }
        } putBack{headless, quiet_};
        // SDL leaves SIGTERM, SIGINT and SIGHUP to the program: its handlers only post a quit event,
        // which a headless run never reads.
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        // Touches come as touches and mice as mice; the mouse events SDL makes up for touches are
        // dropped where they arrive.
        SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
        SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
        // A puzzle waits for its player: the screen saver and the display's sleep keep their course
        // (SDL would hold them off for as long as the window is open).
        SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
        SDL_SetMainReady();
        if (SDL_Init(0) != 0) {
            error = std::string("cannot start SDL: ") + SDL_GetError();
            return false;
        }
        sdl_ = true;
        if (TTF_Init() != 0) {
            error = std::string("cannot start the font renderer: ") + TTF_GetError();
            return false;
        }
        ttf_ = true;
        return true;
    }

    std::unique_ptr<Audio> MakeAudio() override {
        auto audio = std::make_unique<SdlAudio>();
        audio_ = audio.get();
        return audio;
    }

    void BeforeDisplay() override {
        if (audio_) audio_->HoldDevice(true);
    }
    int OpenDisplay(const std::string& name, const std::string& dataFolder) override {
        fonts_ = FontsOf(dataFolder);
        if (int status = RequireDisplay(name)) return status;
        return OpenWindow(name) ? 0 : 1;
    }
    void AfterDisplay() override {
        quiet_.reset();
        if (audio_) audio_->HoldDevice(false);
    }

    int RunWindow(WindowSession& session) override;

    // The fonts are read and opened while the world starts (about 3 ms of a screenshot run).
    void PrepareScreenshots(const std::string& dataFolder) override {
        if (preparing_.joinable() || offscreen_) return;
        FontFiles files = FontsOf(dataFolder);
        try {
            preparing_ = std::thread([this, files] {
                try {
                    prepared_ = OpenedFonts::Open(files, preparedError_);
                } catch (const std::exception&) {
                    prepared_.reset();
                }
            });
        } catch (const std::system_error&) {
            // Opened when the first screenshot is taken.
        }
    }

    bool Screenshot(World& world, const std::string& dataFolder, const std::string& file, std::string& error) override {
        if (!offscreen_) {
            if (preparing_.joinable()) preparing_.join();
            std::unique_ptr<OpenedFonts> fonts = std::move(prepared_);
            if (!fonts) fonts = OpenedFonts::Open(FontsOf(dataFolder), error);
            if (!fonts) return false;
            Vec2 size = world.canvasSize();
            offscreen_ = OffscreenCanvas::Create((int)std::lround(size.x), (int)std::lround(size.y), std::move(fonts), error);
            if (!offscreen_) return false;
        }
        std::vector<unsigned char> png;
        std::string why;
        if (!offscreen_->Capture(world.BuildDrawList(), png, why)) {
            error = "cannot write '" + file + "': " + why;
            return false;
        }
        return WriteFileAtomically(file, png.data(), png.size(), error);
    }

    void ShowError(const std::string& message) override {
        SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "Septet", message.c_str(), nullptr);
    }

    Waker WakeUp() const override { return &PostQuit; }

private:
    bool OpenWindow(const std::string& name);
    void HandleEvent(const SDL_Event& e);
    void ShowCursorAt(int x, int y);
    CanvasMapping WindowMapping() const { return CanvasMapping::Fit(session_->world.canvasSize(), canvas_->OutputSize()); }

    bool sdl_ = false;
    bool ttf_ = false;
    FontFiles fonts_;
    SdlAudio* audio_ = nullptr;  // owned by the world
    std::unique_ptr<QuietVideoStart> quiet_;
    std::unique_ptr<OffscreenCanvas> offscreen_;
    std::thread preparing_;  // opening the fonts of the first screenshot
    std::unique_ptr<OpenedFonts> prepared_;
    std::string preparedError_;
    SDL_Window* window_ = nullptr;
    std::unique_ptr<WindowCanvas> canvas_;
    WindowSession* session_ = nullptr;  // while the frame loop runs
    bool running_ = true;
    FramePacer pacer_;
    bool mouseDown_ = false;
    std::map<SDL_FingerID, int> fingers_;
    CursorShape* cursor_ = nullptr;
};

void SdlVideo::HandleEvent(const SDL_Event& e) {
    World& world = session_->world;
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
        session_->pause.Pause(world.clock());
        break;
    case SDL_APP_DIDENTERFOREGROUND:
        session_->pause.Resume(world.clock());
        break;
    case SDL_WINDOWEVENT:
        switch (e.window.event) {
        case SDL_WINDOWEVENT_FOCUS_LOST:
            session_->pause.Pause(world.clock());
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            session_->pause.Resume(world.clock());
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

void SdlVideo::ShowCursorAt(int x, int y) {
    if (!cursor_) return;
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    cursor_->Show(CursorAt(session_->world, WindowMapping().WindowToCanvas({(float)x, (float)y}, {(float)w, (float)h})));
}

// Runs while the start thread builds the world, so it touches neither the world nor the log. The
// window stays hidden until its first frame is drawn (see RunWindow): no empty window shows first.
bool SdlVideo::OpenWindow(const std::string& name) {
    int width = 540, height = 960;
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.h > 200) {
        height = usable.h * 85 / 100;
        width = height * 9 / 16;
    }
    window_ = SDL_CreateWindow("Septet", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                               SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_HIDDEN);
    if (!window_) {
        std::cerr << name << ": cannot open a window: " << SDL_GetError() << "\n";
        return false;
    }
    SDL_SetWindowMinimumSize(window_, 180, 320);
    std::string error;
    canvas_ = WindowCanvas::Create(window_, fonts_, error);
    if (!canvas_) {
        std::cerr << name << ": " << error << "\n";
        return false;
    }
    return true;
}

int SdlVideo::RunWindow(WindowSession& session) {
    session_ = &session;
    World& world = session.world;
    ScriptPlayer* player = session.player;
    if (!session.storeNote.empty()) SDL_SetWindowTitle(window_, ("Septet (" + session.storeNote + ")").c_str());
    Log::Info(std::string("video: ") + SDL_GetCurrentVideoDriver() + ", " + canvas_->Describe());
    CursorShape cursor;
    cursor_ = &cursor;
    struct Forget {
        SdlVideo& video;
        ~Forget() {
            video.cursor_ = nullptr;
            video.session_ = nullptr;
        }
    } forget{*this};

    const Uint64 frequency = SDL_GetPerformanceFrequency();
    Uint64 previous = SDL_GetPerformanceCounter();
    long long frames = 0;
    bool revealed = false;
    SDL_Event event;
    while (running_ && !session.stopSignal) {
        Uint64 frameStart = SDL_GetPerformanceCounter();
        bool hadInput = false;
        while (SDL_PollEvent(&event)) {
            HandleEvent(event);
            hadInput = true;
        }
        if (!running_) break;
        double dt = pacer_.FrameTime((double)(frameStart - previous) / (double)frequency);
        previous = frameStart;

        if (player && frames >= 1 && !player->finished()) {
            player->BeforeFrame(world, dt);
            if (player->failed()) return session.fail(player->error());
            if (player->quitRequested()) break;
        }
        world.Step((float)dt);
        ++frames;
        DrawList list = world.BuildDrawList();
        bool changed = pacer_.NeedsDraw(list);
        if (changed) {
            std::string error;
            if (!canvas_->Show(list, pacer_.FullRedrawWanted() ? nullptr : pacer_.OnScreen(), error)) return session.fail(error);
            // The window appears with its first picture in it.
            if (!revealed) {
                if (!canvas_->Reveal(list, error)) return session.fail(error);
                // Sound starts once the window is up: connecting to the sound server is not on the
                // first frame's path.
                if (audio_) audio_->Start();
            }
            revealed = true;
            pacer_.Drawn(std::move(list));
        }
        if (session.frameLimit && frames >= session.frameLimit) break;
        if (world.app().quitRequested) break;
        if (audio_) audio_->PauseWhenSilent();

        bool idle = !changed && world.IsIdle() && (!player || player->finished());
        if (idle) {
            pacer_.Slept();
            if (SDL_WaitEventTimeout(&event, FramePacer::kIdleWakeMs)) HandleEvent(event);
            continue;
        }
        double frameSeconds = pacer_.NextFrameSeconds(world, hadInput || mouseDown_ || !fingers_.empty() ||
                                                                   (player && !player->finished()));
        Uint64 deadline = frameStart + (Uint64)(frequency * frameSeconds);
        while (running_ && !session.stopSignal) {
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

std::unique_ptr<ProgramVideo> MakeSdlVideo() { return std::make_unique<SdlVideo>(); }

}  // namespace septet
