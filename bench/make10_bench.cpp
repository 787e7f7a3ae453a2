// The Make 10 rules alone: drops per second on the 6 x 6 board, a seeded player dropping a random
// fitting figure at a random place where it fits, a new game whenever one is lost. Each iteration is
// one drop with its merges, the new set when the tray is used up, and the game-over test.
#include <benchmark/benchmark.h>

#include "games/make10/rules_make10.h"
#include "platform/random.h"

namespace {

using namespace septet;

void BM_Make10Drop(benchmark::State& state) {
    SeededRandom random(7);
    SeededRandom player(11);
    RulesMake10 rules;
    NumberField board(6, 6);
    FigureTrayValues tray = rules.NewFigures(random);
    long games = 1, merges = 0;
    for (auto _ : state) {
        int slot = -1;
        std::vector<Coords> cells;
        if (!PickDrop(board, tray, RulesMake10::Shapes(), player, slot, cells)) slot = -1;
        if (slot < 0) {
            board.Fill(0);
            tray = rules.NewFigures(random);
            ++games;
            continue;
        }
        RulesMake10::Drop drop = rules.DropFigure(board, tray, slot, cells, random);
        merges += (long)drop.merges.size();
        benchmark::DoNotOptimize(drop);
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["games"] = (double)games;
    state.counters["merges"] = (double)merges;
}
BENCHMARK(BM_Make10Drop);

}  // namespace

BENCHMARK_MAIN();
