// What one frame costs the desktop program while a selected brick blinks on the classic board, split
// into its parts: stepping the world, flattening the view tree into a draw list, comparing it with
// the list on screen, and redrawing what changed with the software renderer into a 540 x 960 surface
// (the window's size on a 1080-pixel-high display). Also a whole frame drawn at that size (a window's
// first), and the cost of a screenshot, cold (the first of a run) and warm.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <string>

#include <SDL.h>
#include <SDL_ttf.h>

#include "app/content/content.h"
#include "backends/sdl/data_paths.h"
#include "backends/sdl/renderer.h"
#include "games/classic/game_controller.h"
#include "platform/frame_pacer.h"
#include "tests/support/harness.h"

namespace {

using namespace septet;
using Clock = std::chrono::steady_clock;

FontFiles Fonts() {
    std::string dir = SEPTET_BENCH_FONT_DIR;
    return {dir + "/DejaVuSans.ttf", dir + "/DejaVuSans-Bold.ttf", dir + "/fontawesome-webfont.ttf"};
}

// The hub on the classic board with its first brick selected.
struct BlinkingHub {
    testing::TestWorld t{[](World& w) { RegisterContent(w); }};
    BlinkingHub() {
        t.world().LoadScreen(kMainScreen);
        t.RunFrames(2);
        auto* board = t.Find("Classic")->Get<GameController>();
        for (int x = 0; x < 9; ++x)
            for (int y = 0; y < 9; ++y)
                if (board->field.At(x, y)) {
                    t.Click(board->field.At(x, y)->view());
                    t.RunFrames(2);
                    return;
                }
    }
};

void BM_BlinkingBrickFrame(benchmark::State& bench) {
    TTF_Init();
    BlinkingHub hub;
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 540, 960, 32, SDL_PIXELFORMAT_RGB888);
    std::string error;
    auto renderer = Renderer::Create(surface, Fonts(), error);
    if (!renderer) {
        bench.SkipWithError(error.c_str());
        return;
    }
    FramePacer pacer;
    double step = 0, build = 0, compare = 0, draw = 0;
    long long pixels = 0;
    auto since = [](Clock::time_point& t) {
        auto now = Clock::now();
        double us = std::chrono::duration<double, std::micro>(now - t).count();
        t = now;
        return us;
    };
    for (auto _ : bench) {
        auto t = Clock::now();
        hub.t.world().Step(1.0f / 60);
        step += since(t);
        DrawList list = hub.t.world().BuildDrawList();
        build += since(t);
        bool changed = pacer.NeedsDraw(list);
        compare += since(t);
        if (changed) {
            for (const SDL_Rect& r : renderer->DrawChanges(list, pacer.FullRedrawWanted() ? nullptr : pacer.OnScreen()))
                pixels += (long long)r.w * r.h;
            pacer.Drawn(std::move(list));
        }
        draw += since(t);
    }
    double n = (double)bench.iterations();
    bench.counters["step_us"] = step / n;
    bench.counters["draw_list_us"] = build / n;
    bench.counters["compare_us"] = compare / n;
    bench.counters["redraw_us"] = draw / n;
    bench.counters["redrawn_pixels"] = (double)pixels / n;
    renderer.reset();
    SDL_FreeSurface(surface);
    TTF_Quit();
}

// The whole hub drawn at once, as for the first frame of a window.
void BM_FullFrame(benchmark::State& bench) {
    TTF_Init();
    BlinkingHub hub;
    DrawList list = hub.t.world().BuildDrawList();
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 540, 960, 32, SDL_PIXELFORMAT_RGB888);
    std::string error;
    auto renderer = Renderer::Create(surface, Fonts(), error);
    if (!renderer) {
        bench.SkipWithError(error.c_str());
        return;
    }
    for (auto _ : bench) renderer->Draw(list);
    renderer.reset();
    SDL_FreeSurface(surface);
    TTF_Quit();
}

void Screenshot(benchmark::State& bench, bool warm) {
    TTF_Init();
    BlinkingHub hub;
    DrawList list = hub.t.world().BuildDrawList();
    std::string file = std::string(std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp") + "/septet_frame_bench.png";
    std::string error;
    std::unique_ptr<OffscreenCanvas> canvas;
    for (auto _ : bench) {
        if (!warm || !canvas) canvas = OffscreenCanvas::Create(1080, 1920, Fonts(), error);
        if (!canvas) break;
        // As the program takes one: drawn, deflated band by band, written whole.
        std::vector<unsigned char> png;
        if (!canvas->Capture(list, png, error) || !WriteFileAtomically(file, png.data(), png.size(), error)) break;
    }
    if (!error.empty()) bench.SkipWithError(error.c_str());
    canvas.reset();
    std::remove(file.c_str());
    TTF_Quit();
}
void BM_ScreenshotCold(benchmark::State& bench) { Screenshot(bench, false); }
void BM_ScreenshotWarm(benchmark::State& bench) { Screenshot(bench, true); }

BENCHMARK(BM_BlinkingBrickFrame)->Iterations(600)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FullFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScreenshotCold)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScreenshotWarm)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
