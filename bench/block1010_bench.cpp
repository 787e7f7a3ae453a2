// The 1010 rules alone: drops per second on the 10 x 10 board, a seeded player dropping a random
// fitting figure of the tray at a random place where it fits, a new game whenever one is lost. Each
// iteration is one drop, including the player's search for a place and the rules' game-over test.
#include <benchmark/benchmark.h>

#include "games/block1010/rules_1010.h"
#include "platform/random.h"

namespace {

using namespace septet;

void BM_1010Drop(benchmark::State& state) {
    SeededRandom random(7);
    SeededRandom player(11);
    Rules1010 rules;
    rules.coinProbability = 0.1f;
    NumberField board(10, 10);
    rules.SpawnStartingBricks(board, random);
    FigureTrayValues tray = rules.NewFigures(random);
    long games = 1, clears = 0;
    for (auto _ : state) {
        int slot = -1;
        std::vector<Coords> cells;
        if (!PickDrop(board, tray, Rules1010::Shapes(), player, slot, cells)) slot = -1;
        if (slot < 0) {
            board.Fill(0);
            rules.SpawnStartingBricks(board, random);
            tray = rules.NewFigures(random);
            ++games;
            continue;
        }
        Rules1010::Drop drop = rules.DropFigure(board, tray, slot, cells, random);
        clears += (long)drop.cleared.size();
        benchmark::DoNotOptimize(drop);
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["games"] = (double)games;
    state.counters["cellsCleared"] = (double)clears;
}
BENCHMARK(BM_1010Drop);

}  // namespace

BENCHMARK_MAIN();
