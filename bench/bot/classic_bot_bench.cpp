// A seeded bot plays the classic board headless at full speed, through the same taps and hit tests a
// player's finger goes through, stepping the world in fixed 1/60 s frames until each move settles.
// Reports moves per second of wall time, the frames a move takes and the wall time of one frame; a lost
// game is restarted as the restart button does.
#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

#include "app/content/content.h"
#include "framework/board/wave_algorithm.h"
#include "framework/state/user_progress.h"
#include "games/classic/game_controller.h"
#include "tests/support/harness.h"

namespace {

using namespace septet;

void BM_ClassicBotMoves(benchmark::State& bench) {
    testing::TestWorld t{[](World& w) { RegisterContent(w); }};
    const Coords size{9, 9};
    t.world().LoadScreen("BoardTest");
    t.RunFrames(1);
    auto board = [&]() -> GameController& { return *t.Find("Classic")->Get<GameController>(); };
    auto clickCell = [&](Coords c) {
        NumberedBrick* b = board().field.At(c.x, c.y).get();
        if (b) t.Click(b->view());
        else t.Click("Cell_" + std::to_string(c.x) + "_" + std::to_string(c.y));
    };
    SeededRandom bot(20261223);
    long long moves = 0;
    const long long firstFrame = t.world().clock().frameCount;
    const auto began = std::chrono::steady_clock::now();
    for (auto _ : bench) {
        GameController* g = &board();
        if (g->gameState->IsGameOver()) {
            g->gameState->Reset();
            UserProgress::Current().SaveGameState("Classic");
            t.world().ReloadScreen("BoardTest");
            t.RunFrames(2);
            continue;
        }
        std::vector<Coords> bricks, empty;
        for (int x = 0; x < size.x; ++x)
            for (int y = 0; y < size.y; ++y) (g->field.At(x, y) ? bricks : empty).push_back({x, y});
        if (bricks.empty() || empty.empty()) {
            bench.SkipWithError("the board has no brick or no empty cell");
            break;
        }
        Coords from = bricks[(size_t)bot.Range(0, (int)bricks.size())];
        std::vector<Coords> reachable;
        for (Coords e : empty) {
            auto path = WaveAlgorithm::GetPath(
                g->field, from, e, [g](Coords c) { return g->GetAdjacentCoords(c); },
                [](const Ref<NumberedBrick>& b) { return !b; });
            if (path.size() >= 2) reachable.push_back(e);
        }
        Coords to = reachable.empty() ? empty[0] : reachable[(size_t)bot.Range(0, (int)reachable.size())];
        clickCell(from);
        clickCell(to);
        if (!t.RunUntilIdle(20)) {
            bench.SkipWithError("a move never settled");
            break;
        }
        ++moves;
    }
    // A move lasts as long as its longest animation (a score pop-up outlives the merge), so the frames a
    // move takes and the cost of one frame tell a slower frame from a longer move. The rate stays the
    // last column, the one tools/bench.sh reads.
    const double frames = (double)(t.world().clock().frameCount - firstFrame);
    bench.counters["frames_per_move"] = moves > 0 ? frames / (double)moves : 0;
    const std::chrono::duration<double, std::micro> spent = std::chrono::steady_clock::now() - began;
    bench.counters["frame_us"] = frames > 0 ? spent.count() / frames : 0;
    bench.counters["moves_per_second"] = benchmark::Counter((double)moves, benchmark::Counter::kIsRate);
}

BENCHMARK(BM_ClassicBotMoves)->Iterations(3000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
