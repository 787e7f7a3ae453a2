// The web program: the application in a browser page. The page's bridge script draws, plays and
// stores; this side owns the world, runs its frames from the browser's animation frames and stops
// them while nothing moves, until the next input.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "backends/web/draw_packer.h"
#include "platform/canvas_mapping.h"
#include "platform/frame_pacer.h"
#include "platform/world.h"

namespace septet {

struct WebContent {
    std::function<void(World&)> registerContent;
    std::string mainScreen;
    // Writes everything the player would miss if the page were closed now.
    std::function<void(World&)> saveAll;
};

class WebProgram {
public:
    // Folder of the data files inside the page's file system (the build embeds data/ there).
    static constexpr const char* kDataRoot = "/data";

    // The program the page talks to; null before Start.
    static WebProgram* Current();

    // Services, world, content, the first screen, then the frame loop. False (with the error shown on
    // the page) when the content cannot start, for instance a data file that cannot be read.
    static bool Start(const WebContent& content);

    // From the page. Pointer phases: 0 down, 1 move, 2 up, 3 cancelled. Positions in CSS pixels of the
    // canvas element.
    void OnPointer(int phase, float cssX, float cssY);
    void OnKey(Key key);
    // The drawing surface's size in device pixels and in CSS pixels.
    void OnResize(int width, int height, float cssWidth, float cssHeight);
    void OnVisibility(bool hidden);
    // The page covers the canvas (a phone held sideways): the game waits as when hidden.
    void OnCovered(bool covered);
    // Whether a mouse at this point of the canvas element is over a button (the hand cursor).
    bool OverButton(float cssX, float cssY);
    void SaveAll();
    // Something outside the draw list changed (the fonts arrived): draw again.
    void Redraw();

    // For tests and diagnostics, as JSON text.
    std::string ViewRect(const std::string& path);
    std::string HitPath(float cssX, float cssY);
    std::string DebugState() const;

private:
    explicit WebProgram(const WebContent& content) : content_(content) {}
    static void FrameThunk(void* self) { static_cast<WebProgram*>(self)->Frame(); }
    void Frame();
    // False, drawing nothing, while a face the list uses has not loaded.
    bool Draw(const DrawList& list);
    void DimPage();
    void Sleep();
    void Wake();
    void Fail(const std::string& message);
    void HandleQuit();
    void UpdatePause();

    WebContent content_;
    std::unique_ptr<World> world_;
    // The canvas on the drawing surface (device pixels), and the surface's size in CSS pixels, where
    // pointer events are reported.
    CanvasMapping mapping_;
    Vec2 cssSize_{1080, 1920};
    PackedDrawList packed_;
    float pageDim_[5] = {};  // as last told to the page, and at that size
    Vec2 pageDimSize_;
    FramePacer pacer_;
    bool failed_ = false;
    bool loopRunning_ = false;
    double previousTime_ = 0;
    bool sleeping_ = false;
    int wakeTimer_ = 0;
    long long frames_ = 0;
    long long draws_ = 0;
    // Game time stopped while the page is hidden or covered; the scale it had.
    bool hidden_ = false;
    bool covered_ = false;
    bool hiddenPause_ = false;
};

}  // namespace septet
