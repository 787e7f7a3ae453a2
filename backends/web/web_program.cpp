/*
 * Runs the game inside a web page: Start builds the world, loads the main screen and hooks Frame
 * to the browser's animation frames. Frame steps the world, builds a draw list and draws it when
 * the pacer finds that it needs drawing; otherwise, if the world is idle, the loop sleeps until a
 * timer, input or a redraw request calls Wake. The page's own calls come in through the exported
 * functions at the end, which find the program through g_program. An exception while loading or in
 * a frame goes to Fail, which stops the loop for good.
 */
#include "backends/web/web_program.h"

#include <algorithm>
#include <cstdio>
#include <exception>
#include <optional>
#include <random>

#include <emscripten/emscripten.h>
#include <emscripten/eventloop.h>
#include <emscripten/html5.h>

#include "backends/web/embedded_data.h"
#include "backends/web/local_storage_store.h"
#include "backends/web/web_app_services.h"
#include "backends/web/web_audio.h"
#include "platform/data_files.h"
#include "platform/json_record.h"
#include "platform/pointer_cursor.h"
#include "platform/simulated_ads.h"
#include "platform/widgets.h"

namespace septet {

namespace {

// Set once in Start and not cleared afterwards. It is null until then, so the callbacks and
// exported functions test it before use.
WebProgram* g_program = nullptr;

EM_JS(void, septet_page_start, (), { SeptetBridge.start(); });
// Takes a mask with one bit for each face, as PackedDrawList::faces returns it.
EM_JS(int, septet_fonts_ready, (int faces), { return SeptetBridge.facesReady(faces) ? 1 : 0; });
// The text comes with its length in bytes, because the records refer to it by byte offset.
EM_JS(void, septet_page_draw,
      (const float* records, int count, const char* text, int textLength, float clearR, float clearG, float clearB,
       float clipX, float clipY, float clipWidth, float clipHeight),
      {
          SeptetBridge.draw(records, count, text, textLength, clearR, clearG, clearB, clipX, clipY, clipWidth,
                            clipHeight);
      });
EM_JS(void, septet_page_dim, (float alpha, float bannerX, float bannerY, float bannerWidth, float bannerHeight),
      { SeptetBridge.dim(alpha, bannerX, bannerY, bannerWidth, bannerHeight); });
EM_JS(void, septet_page_hidden, (int hidden), { SeptetBridge.pageHidden(hidden != 0); });
EM_JS(void, septet_page_quit, (), { SeptetBridge.quit(); });
EM_JS(void, septet_page_fatal, (const char* message), { SeptetBridge.fatal(UTF8ToString(message)); });

// The text as a JSON string, quotes included.
std::string JsonString(const std::string& text) {
    std::string out;
    json_detail::WriteString(out, text);
    return out;
}

EM_BOOL OnKeyDown(int, const EmscriptenKeyboardEvent* e, void*) {
    WebProgram* program = WebProgram::Current();
    if (!program) return EM_FALSE;
    // Keys held with Ctrl, Alt or Meta are the browser's (reload, tab switching, copy).
    if (e->ctrlKey || e->altKey || e->metaKey) return EM_FALSE;
    std::string key = e->key;
    // Several keys have two names because older browsers report "Left", "Esc" or "Spacebar" where
    // current ones report "ArrowLeft", "Escape" or " ". The back key of a device counts as Escape.
    std::optional<Key> found;
    if (key == "ArrowLeft" || key == "Left") found = Key::Left;
    else if (key == "ArrowRight" || key == "Right") found = Key::Right;
    else if (key == "ArrowUp" || key == "Up") found = Key::Up;
    else if (key == "ArrowDown" || key == "Down") found = Key::Down;
    else if (key == "Escape" || key == "Esc" || key == "GoBack" || key == "BrowserBack") found = Key::Escape;
    else if (key == "Enter") found = Key::Enter;
    else if (key == " " || key == "Spacebar") found = Key::Space;
    else if (key == "Tab") found = e->shiftKey ? Key::BackTab : Key::Tab;
    else if (key == "PageUp") found = Key::PageUp;
    else if (key == "PageDown") found = Key::PageDown;
    else if (key == "F1" || key == "Help") found = Key::F1;
    else if (key == "?") found = Key::Help;
    else if (key.size() == 1 && key[0] >= '0' && key[0] <= '9') found = DigitKey(key[0] - '0');
    else if (key.size() == 1 && ((key[0] >= 'a' && key[0] <= 'z') || (key[0] >= 'A' && key[0] <= 'Z')))
        found = LetterKey(char(key[0] | 0x20));
    // EM_FALSE leaves an unmapped key to the browser, while EM_TRUE below suppresses its default
    // action. A repeat of a mapped key is therefore still swallowed, though the game does not hear
    // of it.
    if (!found) return EM_FALSE;
    const Key mapped = *found;
    // A held key counts once, as on the desktop.
    if (!e->repeat) program->OnKey(mapped);
    // The game's keys do nothing else on the page (no scrolling).
    return EM_TRUE;
}

EM_BOOL OnVisibilityChange(int, const EmscriptenVisibilityChangeEvent* e, void*) {
    if (WebProgram* program = WebProgram::Current()) program->OnVisibility(e->hidden != 0);
    return EM_FALSE;
}

}  // namespace

WebProgram* WebProgram::Current() { return g_program; }

bool WebProgram::Start(const WebContent& content) {
    // The program lives as long as the page.
    auto* program = new WebProgram(content);
    // Published before the world exists, so the methods the page can reach test world_ before they
    // use it.
    g_program = program;
    // The data root and the embedded files are set before any content is registered or loaded, so
    // that loading can find them.
    SetDataRoot(kDataRoot);
    SetEmbeddedData(kEmbeddedDataFiles, kEmbeddedDataFileCount);

    WorldServices services;
    services.store = OpenWebSettingsStore();
    services.random = std::make_unique<SeededRandom>(std::random_device{}());
    services.ads = std::make_unique<SimulatedAds>();
    services.audio = std::make_unique<WebAudio>();
    services.app = std::make_unique<WebAppServices>();
    program->world_ = std::make_unique<World>(std::move(services));

    try {
        if (content.registerContent) content.registerContent(*program->world_);
        program->world_->LoadScreen(content.mainScreen);
    } catch (const std::exception& e) {
        // The loop has not been started yet, so Fail only records and shows the error. The
        // callbacks below are not registered either.
        program->Fail(e.what());
        return false;
    }

    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, OnKeyDown);
    emscripten_set_visibilitychange_callback(nullptr, EM_TRUE, OnVisibilityChange);
    // The callback reports changes only, so a page opened in a background tab has to be asked once
    // for its present state.
    EmscriptenVisibilityChangeEvent visibility{};
    if (emscripten_get_visibility_status(&visibility) == EMSCRIPTEN_RESULT_SUCCESS && visibility.hidden)
        program->OnVisibility(true);

    // Taken after loading, so the first frame's step does not include the loading time. The clock
    // gives milliseconds, and the program counts in seconds.
    program->previousTime_ = emscripten_get_now() / 1000.0;
    // The page reports the surface's size and starts sending input from here on.
    septet_page_start();
    program->loopRunning_ = true;
    // A rate of 0 means the browser's animation frames, and EM_FALSE lets this call return instead
    // of unwinding the stack, so Start can report its result.
    emscripten_set_main_loop_arg(FrameThunk, program, 0, EM_FALSE);
    return true;
}

// Final: failed_ is not reset, and Frame, Wake and the input handlers return early once it is set.
// The pending wake timer and the loop are cancelled only if they exist, which lets Start call this
// before there is a loop.
void WebProgram::Fail(const std::string& message) {
    failed_ = true;
    Log::Error(message);
    septet_page_fatal(message.c_str());
    if (sleeping_) emscripten_clear_timeout(wakeTimer_);
    sleeping_ = false;
    if (loopRunning_) emscripten_cancel_main_loop();
    loopRunning_ = false;
}

void WebProgram::Frame() {
    if (failed_) return;
    double now = emscripten_get_now() / 1000.0;
    // The pacer turns the raw time since the last frame into the step the world gets.
    double dt = pacer_.FrameTime(now - previousTime_);
    previousTime_ = now;

    try {
        world_->Step((float)dt);
        ++frames_;
        // Comes after Step so that a quit requested during the step is handled in the same frame.
        HandleQuit();
        DrawList list = world_->BuildDrawList();
        bool changed = pacer_.NeedsDraw(list);
        // Text drawn before its face arrives would show in the wrong one; the frames go on meanwhile.
        if (changed) {
            // The pacer is told only of a list that really reached the page, and the list is moved
            // only after Draw has read it. While a face is missing, this branch is taken without
            // sleeping, so the next animation frame comes and can try again.
            if (Draw(list)) pacer_.Drawn(std::move(list));
        } else if (world_->IsIdle()) {
            Sleep();
        }
    } catch (const std::exception& e) {
        Fail(e.what());
    }
}

// Returns false, with nothing drawn, while a face the list needs is not loaded. Packing comes
// first because it finds out which faces those are. OnResize also calls this, to repeat an earlier
// list.
bool WebProgram::Draw(const DrawList& list) {
    packed_.Pack(list, mapping_);
    if (!septet_fonts_ready(packed_.faces())) return false;
    // The canvas's size on the surface: 1080 by 1920 at a scale of 0.5 clips to 540 by 960 device
    // pixels.
    Vec2 clipSize = mapping_.canvasSize * mapping_.scale;
    // The pointers lead into packed_, which the next Pack overwrites.
    septet_page_draw(packed_.records().data(), packed_.count(), packed_.text().data(), (int)packed_.text().size(),
                     list.clearColor.r, list.clearColor.g, list.clearColor.b, mapping_.offset.x, mapping_.offset.y,
                     clipSize.x, clipSize.y);
    ++draws_;
    DimPage();
    return true;
}

// A scrim on the canvas dims the page around it too: the letterbox bands and the banner, which is drawn
// over the scrim. The page is told the dimming and the banner's rectangle in CSS pixels, after each
// draw that changed them (the canvas's own rectangle it knows from the draw).
void WebProgram::DimPage() {
    // Holds the alpha, then the banner's x, y, width and height. The last four stay zero when
    // nothing is dimmed or no active banner exists.
    float dim[5] = {ScreenDimAlpha(world_->root())};
    View* banner = world_->FindView(SimulatedAds::kBannerName);
    if (dim[0] > 0 && banner && banner->ActiveInHierarchy()) {
        Vec3 corners[4];
        banner->GetWorldCorners(corners);
        // Starts inside out, so the first corner sets both bounds. Taking the minimum and maximum
        // makes the result independent of the order of the corners and of the direction of y.
        Vec2 low{1e30f, 1e30f}, high{-1e30f, -1e30f};
        for (const Vec3& c : corners) {
            const Vec2 css = mapping_.CanvasToWindow({c.x, c.y}, cssSize_);
            low = {std::min(low.x, css.x), std::min(low.y, css.y)};
            high = {std::max(high.x, css.x), std::max(high.y, css.y)};
        }
        dim[1] = low.x;
        dim[2] = low.y;
        dim[3] = high.x - low.x;
        dim[4] = high.y - low.y;
    }
    // The surface's CSS size is compared as well, so a resize sends the values again even when the
    // five numbers are the same.
    if (std::equal(dim, dim + 5, pageDim_) && pageDimSize_ == cssSize_) return;
    std::copy(dim, dim + 5, pageDim_);
    pageDimSize_ = cssSize_;
    septet_page_dim(dim[0], dim[1], dim[2], dim[3], dim[4]);
}

// Pauses the loop but sets a timer, so the world is still stepped now and then while nothing
// happens. The flag keeps a second call from starting another timer.
void WebProgram::Sleep() {
    if (sleeping_) return;
    sleeping_ = true;
    emscripten_pause_main_loop();
    wakeTimer_ = emscripten_set_timeout(
        [](void* self) {
            auto* program = static_cast<WebProgram*>(self);
            // This timer has fired, so its id is cleared before Wake, which would otherwise try to
            // cancel it.
            program->wakeTimer_ = 0;
            program->Wake();
        },
        FramePacer::kIdleWakeMs, this);
}

// Does nothing when the loop is already awake, so callers need not check.
void WebProgram::Wake() {
    if (!sleeping_ || failed_) return;
    sleeping_ = false;
    if (wakeTimer_) emscripten_clear_timeout(wakeTimer_);
    wakeTimer_ = 0;
    // The pacer hears of the sleep before the loop resumes, since the next frame's elapsed time
    // spans the whole pause.
    pacer_.Slept();
    emscripten_resume_main_loop();
}

void WebProgram::HandleQuit() {
    AppServices& app = world_->app();
    // The request is cleared before saving, so one request leads to one save and one call to the
    // page.
    if (!app.quitRequested) return;
    // A page cannot end itself: the progress is saved and the page is left to the browser.
    app.quitRequested = false;
    SaveAll();
    septet_page_quit();
}

// Phases 0, 1 and 2 are down, move and up; other values count as a cancelled gesture. The position
// is in CSS pixels and goes through the current mapping, so OnResize must have set that first.
void WebProgram::OnPointer(int phase, float cssX, float cssY) {
    if (!world_ || failed_) return;
    Vec2 p = mapping_.WindowToCanvas({cssX, cssY}, cssSize_);
    switch (phase) {
    case 0: world_->PointerDown(p); break;
    case 1: world_->PointerMove(p); break;
    case 2: world_->PointerUp(p); break;
    default:
        // A gesture the browser took over ends far outside the canvas: released, but neither a click nor
        // a drop on anything.
        world_->PointerUp({-1e6f, -1e6f});
        break;
    }
    // Comes after the event is passed on, so the frame that follows already sees its effect.
    Wake();
}

void WebProgram::OnKey(Key key) {
    if (!world_ || failed_) return;
    world_->KeyDown(key);
    Wake();
}

void WebProgram::OnResize(int width, int height, float cssWidth, float cssHeight) {
    if (!world_) return;
    // The mapping and the CSS size are both replaced before anything is drawn, as Draw and DimPage
    // read them.
    mapping_ = CanvasMapping::Fit(world_->canvasSize(), {(float)width, (float)height});
    cssSize_ = {cssWidth, cssHeight};
    // Resizing cleared the surface: the last list goes back at once, so a rotation does not flash.
    if (const DrawList* onScreen = pacer_.OnScreen(); onScreen && !failed_) Draw(*onScreen);
    // The list put back above is an old one, so the next frame is made to draw a new one for the
    // new size.
    Redraw();
}

void WebProgram::OnVisibility(bool hidden) {
    if (!world_) return;
    hidden_ = hidden;
    // The game is paused before it is saved, and it is saved on hiding because a hidden page may
    // be closed without another chance.
    UpdatePause();
    if (hidden) SaveAll();
    septet_page_hidden(hidden ? 1 : 0);
}

void WebProgram::OnCovered(bool covered) {
    if (!world_) return;
    covered_ = covered;
    UpdatePause();
    if (covered) SaveAll();
}

// Joins the two reasons into one pause request under this program's name. If the page is hidden
// and then covered, time is paused once, and it resumes only when both have ended; hiddenPause_
// remembers whether the request is held.
void WebProgram::UpdatePause() {
    bool pause = hidden_ || covered_;
    if (pause && !hiddenPause_) {
        hiddenPause_ = true;
        world_->PauseGameTime(this);
    } else if (!pause && hiddenPause_) {
        hiddenPause_ = false;
        world_->ResumeGameTime(this);  // time stays stopped while the hub holds its own request
        Redraw();
    }
}

// Only looks: it does not wake the loop, so moving the mouse over the page costs no frames through
// this call.
bool WebProgram::OverButton(float cssX, float cssY) {
    if (!world_ || failed_) return false;
    return CursorAt(*world_, mapping_.WindowToCanvas({cssX, cssY}, cssSize_)) == PointerCursor::Hand;
}

// An error while saving is logged and goes no further, so the game carries on. After a failure
// nothing is saved, which keeps a world interrupted halfway through a step from replacing stored
// progress.
void WebProgram::SaveAll() {
    if (!world_ || failed_ || !content_.saveAll) return;
    try {
        content_.saveAll(*world_);
    } catch (const std::exception& e) {
        Log::Error(std::string("cannot save: ") + e.what());
    }
}

// The list is invalidated before waking, so the next frame draws even if its content is unchanged.
void WebProgram::Redraw() {
    pacer_.Invalidate();
    Wake();
}

// Returns the bounding box in CSS pixels as JSON, or "null" if the view is missing or inactive.
// "Hub/Panel/Play" looks up "Hub" in the world and then "Panel/Play" below it; a path without a
// slash is looked up whole.
std::string WebProgram::ViewRect(const std::string& path) {
    if (!world_) return "null";
    size_t slash = path.find('/');
    View* view = world_->FindView(path.substr(0, slash));
    if (view && slash != std::string::npos) view = view->Find(path.substr(slash + 1));
    if (!view || !view->ActiveInHierarchy()) return "null";
    Vec3 corners[4];
    view->GetWorldCorners(corners);
    float minX = 1e30f, minY = 1e30f, maxX = -1e30f, maxY = -1e30f;
    for (const Vec3& c : corners) {
        Vec2 css = mapping_.CanvasToWindow({c.x, c.y}, cssSize_);
        minX = std::min(minX, css.x);
        maxX = std::max(maxX, css.x);
        minY = std::min(minY, css.y);
        maxY = std::max(maxY, css.y);
    }
    char buffer[160];
    std::snprintf(buffer, sizeof buffer, "{\"x\":%.2f,\"y\":%.2f,\"width\":%.2f,\"height\":%.2f}", minX, minY,
                  maxX - minX, maxY - minY);
    return buffer;
}

std::string WebProgram::HitPath(float cssX, float cssY) {
    if (!world_) return "null";
    View* hit = world_->HitTest(mapping_.WindowToCanvas({cssX, cssY}, cssSize_));
    // A hit is a quoted JSON string, while no hit is the bare word null, so the two cannot be
    // confused.
    return hit ? JsonString(hit->Path()) : "null";
}

std::string WebProgram::DebugState() const {
    if (!world_) return "null";
    char buffer[256];
    std::snprintf(buffer, sizeof buffer,
                  "{\"idle\":%s,\"sleeping\":%s,\"timeScale\":%g,\"frames\":%lld,\"draws\":%lld,\"failed\":%s,"
                  "\"covered\":%s,",
                  world_->IsIdle() ? "true" : "false", sleeping_ ? "true" : "false", (double)world_->clock().timeScale,
                  frames_, draws_, failed_ ? "true" : "false", covered_ ? "true" : "false");
    // The screen's name is added outside the fixed buffer, so its length cannot cut the JSON
    // short, and it is escaped on the way.
    return buffer + std::string("\"screen\":") + JsonString(world_->activeScreen()) + "}";
}

}  // namespace septet

// The page's calls into the program.
extern "C" {

// C linkage keeps the exported names unmangled for the script. A call made before Start finds no
// program and is ignored.
EMSCRIPTEN_KEEPALIVE void septet_pointer(int phase, float x, float y) {
    if (auto* p = septet::WebProgram::Current()) p->OnPointer(phase, x, y);
}

EMSCRIPTEN_KEEPALIVE void septet_resize(int width, int height, float cssWidth, float cssHeight) {
    if (auto* p = septet::WebProgram::Current()) p->OnResize(width, height, cssWidth, cssHeight);
}

EMSCRIPTEN_KEEPALIVE void septet_redraw() {
    if (auto* p = septet::WebProgram::Current()) p->Redraw();
}

EMSCRIPTEN_KEEPALIVE void septet_covered(int covered) {
    if (auto* p = septet::WebProgram::Current()) p->OnCovered(covered != 0);
}

EMSCRIPTEN_KEEPALIVE int septet_hover(float x, float y) {
    auto* p = septet::WebProgram::Current();
    return p && p->OverButton(x, y) ? 1 : 0;
}

// Saves without pausing or changing the visibility state.
EMSCRIPTEN_KEEPALIVE void septet_page_hide() {
    if (auto* p = septet::WebProgram::Current()) p->SaveAll();
}

// Debug hooks: the answer stays valid until the next call.
EMSCRIPTEN_KEEPALIVE const char* septet_view_rect(const char* path) {
    // Static, so the pointer outlives the call. Each of the three hooks has its own string, so
    // calling one does not disturb another's answer.
    static std::string answer;
    auto* p = septet::WebProgram::Current();
    answer = p && path ? p->ViewRect(path) : "null";
    return answer.c_str();
}

EMSCRIPTEN_KEEPALIVE const char* septet_hit_path(float x, float y) {
    static std::string answer;
    auto* p = septet::WebProgram::Current();
    answer = p ? p->HitPath(x, y) : "null";
    return answer.c_str();
}

EMSCRIPTEN_KEEPALIVE const char* septet_debug_state() {
    static std::string answer;
    auto* p = septet::WebProgram::Current();
    answer = p ? p->DebugState() : "null";
    return answer.c_str();
}

}  // extern "C"
