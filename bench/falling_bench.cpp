// The falling bricks rules alone: bricks per second on a 5 × 7 board. Each brick goes to a random column
// (as far as its row lets it), descends to where it lands, and lands with its merges and chain; a new
// board whenever the game ends.
#include <benchmark/benchmark.h>

#include "framework/board/grid_neighbours.h"
#include "games/falling/falling_rules.h"

namespace {

using namespace septet;

void BM_FallingBricks(benchmark::State& state) {
    const int width = 5, height = 7;
    FallingRules rules([](Coords c) { return DefaultAdjacentCoords(c, width, height); });
    rules.merge.coinProbability = 0.1f;
    SeededRandom random(7);
    NumberField board(width, height);
    int current = FallingRules::SpawnStartingBricks(board, random);
    int next = FallingRules::GetRandomNumber(random);
    long games = 1;
    for (auto _ : state) {
        Coords cell = FallingRules::SpawnCell(board);
        cell.x = FallingRules::TapTarget(board, cell, random.Range(0, width));
        while (FallingRules::CanDescend(board, cell)) --cell.y;
        FallingRules::Landing landing = rules.Land(board, cell, current, next, random);
        benchmark::DoNotOptimize(landing.merges.score);
        if (landing.gameOver) {
            board.Fill(0);
            current = FallingRules::SpawnStartingBricks(board, random);
            next = FallingRules::GetRandomNumber(random);
            ++games;
        } else {
            current = landing.newCurrent;
            next = landing.newNext;
        }
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["games"] = (double)games;
}
BENCHMARK(BM_FallingBricks);

}  // namespace

BENCHMARK_MAIN();
