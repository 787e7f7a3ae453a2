// The rings rules alone: drops per second on the 3 x 3 board, each onto a random cell the set fits
// (the ring landing, the colour merge, the line test and score, the next set and the game-over check),
// a new board whenever the game ends.
#include <benchmark/benchmark.h>

#include <vector>

#include "games/rings/rings_rules.h"

namespace {

using namespace septet;

void BM_RingsDrops(benchmark::State& state) {
    RingsRules rules;
    rules.scoresForUpgrade = {40, 100, 200, 350, 550};
    rules.colorsProbabilities.assign(8, 1.0f);
    rules.coinProbability = 0.15f;
    SeededRandom random(7);
    RingField board(3, 3, ring_slots::kNone);
    int score = 0, colors = rules.ColorsInPlay(0);
    RingSlots set = rules.DrawSet(board, colors, random);
    std::vector<Coords> fits;
    long games = 1, lines = 0;
    for (auto _ : state) {
        fits.clear();
        for (int x = 0; x < 3; ++x)
            for (int y = 0; y < 3; ++y)
                if (ring_slots::CanMerge(board.At(x, y), set)) fits.push_back({x, y});
        const RingsRules::Drop drop = rules.Place(board, fits[(size_t)random.Range(0, (int)fits.size())], set, score, colors, random);
        benchmark::DoNotOptimize(drop.score);
        lines += (long)drop.lines.size();
        score = drop.score;
        colors = drop.colorsInPlay;
        set = drop.nextSet;
        if (drop.gameOver) {
            board.Fill(ring_slots::kNone);
            score = 0;
            colors = rules.ColorsInPlay(0);
            set = rules.DrawSet(board, colors, random);
            ++games;
        }
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["games"] = (double)games;
    state.counters["lines"] = (double)lines;
}
BENCHMARK(BM_RingsDrops);

}  // namespace

BENCHMARK_MAIN();
