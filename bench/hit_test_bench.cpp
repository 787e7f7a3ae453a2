// Hit tests and draw lists on a screen shaped like a 9 x 9 board: a header with buttons, a board
// frame holding 81 cells (a background image and a number text each, under a cell view nested a few
// levels deep, as the board builds them), a booster bar in a layout group and a panel on its own
// layer. HitTest is measured over points spread across the canvas, as taps land: with nothing changed
// since the last one, and right after a view moved.
#include <benchmark/benchmark.h>

#include <vector>

#include "platform/world.h"

namespace {

using namespace septet;

struct BoardScreen {
    World world{WorldServices{}};
    std::vector<Vec2> points;

    BoardScreen() {
        View* screen = world.root().AddChild("Screen");
        screen->Stretch();
        screen->Add<Image>()->raycastTarget = false;
        View* header = screen->AddChild("Header");
        header->anchorMin = {0, 1};
        header->anchorMax = {1, 1};
        header->pivot = {0.5f, 1};
        header->sizeDelta = {0, 200};
        for (int i = 0; i < 4; ++i) {
            View* b = header->AddChild("Button");
            b->anchoredPosition = {-300.0f + 200.0f * (float)i, -100};
            b->sizeDelta = {160, 120};
            b->Add<Image>();
            b->Add<Button>();
            b->AddChild("Label")->Add<Text>()->text = "B";
        }
        View* frame = screen->AddChild("Field");
        frame->sizeDelta = {990, 990};
        frame->Add<Image>();
        View* grid = frame->AddChild("Cells");
        grid->Stretch(15);
        for (int y = 0; y < 9; ++y)
            for (int x = 0; x < 9; ++x) {
                View* cell = grid->AddChild("Cell");
                cell->anchorMin = cell->anchorMax = {0, 0};
                cell->pivot = {0, 0};
                cell->anchoredPosition = {(float)x * 106.0f, (float)y * 106.0f};
                cell->sizeDelta = {100, 100};
                cell->Add<Image>()->cornerFraction = 0.1f;
                View* brick = cell->AddChild("Brick");
                brick->Stretch(4);
                brick->Add<Image>();
                View* number = brick->AddChild("Number");
                number->Stretch();
                auto* t = number->Add<Text>();
                t->text = "2048";
                t->relativeSize = 0.4f;
            }
        View* bar = screen->AddChild("Boosters");
        bar->anchorMin = bar->anchorMax = {0.5f, 0};
        bar->anchoredPosition = {0, 200};
        bar->sizeDelta = {900, 160};
        bar->Add<LinearLayoutGroup>()->spacing = 20;
        for (int i = 0; i < 4; ++i) {
            View* b = bar->AddChild("Booster");
            b->sizeDelta = {150, 150};
            b->Add<Image>();
            b->Add<Button>();
        }
        View* panel = screen->AddChild("Panel");
        panel->overrideSorting = true;
        panel->sortingOrder = 5;
        panel->anchoredPosition = {0, -700};
        panel->sizeDelta = {600, 200};
        panel->Add<Image>();
        panel->Add<Button>();
        world.Step(1.0f / 60);
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 9; ++x) points.push_back({60.0f + 120.0f * (float)x, 60.0f + 120.0f * (float)y});
    }
};

void BM_HitTestBoardScreen(benchmark::State& state) {
    BoardScreen s;
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(s.world.HitTest(s.points[i]));
        if (++i == s.points.size()) i = 0;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_HitTestBoardScreen);

// The first hit test after a view moved (a brick's clip offset, as a pulse writes it): the tree is
// walked again, the cost every hit test paid before the targets were kept.
void BM_HitTestAfterAMoveBoardScreen(benchmark::State& state) {
    BoardScreen s;
    View* brick = s.world.FindView("Brick");
    size_t i = 0;
    for (auto _ : state) {
        brick->animOffset.x = (i & 1) ? 1.0f : 0.0f;
        benchmark::DoNotOptimize(s.world.HitTest(s.points[i]));
        if (++i == s.points.size()) i = 0;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_HitTestAfterAMoveBoardScreen);

void BM_DrawListBoardScreen(benchmark::State& state) {
    BoardScreen s;
    for (auto _ : state) benchmark::DoNotOptimize(s.world.BuildDrawList());
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DrawListBoardScreen);

// A tap: press and release over a cell, delivered in a frame, as the game sees it.
void BM_TapFrameBoardScreen(benchmark::State& state) {
    BoardScreen s;
    size_t i = 0;
    for (auto _ : state) {
        s.world.PointerDown(s.points[i]);
        s.world.PointerUp(s.points[i]);
        s.world.Step(1.0f / 60);
        if (++i == s.points.size()) i = 0;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_TapFrameBoardScreen);

}  // namespace

BENCHMARK_MAIN();
