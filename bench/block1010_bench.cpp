// The 1010 rules alone: drops per second on the 10 x 10 board, a seeded player dropping a random
// fitting figure of the tray at a random place where it fits, a new game whenever one is lost. Each
// iteration is one drop, including the player's search for a place and the rules' game-over test.
//
// And the text of a 1010 save after a long game: the base undo snapshots and the game's own record
// per snapshot (the tray it had), a move played (not timed) before each save as the game does.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <vector>

#include "games/block1010/game_state_1010.h"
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

void PlayMove(GameState1010& state, int move) {
    std::vector<int> field(100);
    for (size_t i = 0; i < field.size(); ++i) field[i] = (int)((i * 7 + (size_t)move * 13) % 7);
    state.SetField(field);
    state.SetFigures({move % 19, (move + 3) % 19, -1}, {1 + move % 6, 2, 0}, {0.0f, 90.0f, 0.0f});
    state.SetScore(move * 25);
    state.SaveGameState();
}

void BM_1010SaveText(benchmark::State& bench) {
    GameState1010 state;
    int moves = 0;
    for (; moves < (int)bench.range(0); ++moves) PlayMove(state, moves);
    (void)ToJson(state);
    size_t bytes = 0;
    for (auto _ : bench) {
        PlayMove(state, moves++);
        auto start = std::chrono::steady_clock::now();
        std::string text = ToJson(state);
        bench.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        bytes = text.size();
        benchmark::DoNotOptimize(text.data());
    }
    bench.counters["text_bytes"] = (double)bytes;
}
BENCHMARK(BM_1010SaveText)->Arg(1000)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
