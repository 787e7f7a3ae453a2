// The Get 11 rules alone: taps per second on a 5 × 5 board, each tap on a brick with an equal neighbour
// (merge, gravity, refill and the game-over check), a new board whenever the game ends.
#include <benchmark/benchmark.h>

#include <vector>

#include "framework/board/grid_neighbours.h"
#include "games/get11/get11_rules.h"

namespace {

using namespace septet;

void BM_Get11Taps(benchmark::State& state) {
    const int size = 5;
    Get11Rules rules([size](Coords c) { return DefaultAdjacentCoords(c, size, size); });
    rules.merge.coinProbability = 0.06f;
    SeededRandom random(7);
    NumberField board(size, size);
    Get11Rules::SpawnStartingBricks(board, random);
    std::vector<Coords> pairs;
    long games = 1;
    for (auto _ : state) {
        pairs.clear();
        for (int x = 0; x < size; ++x)
            for (int y = 0; y < size; ++y)
                for (Coords n : rules.merge.adjacent({x, y}))
                    if (board[n] == board.At(x, y)) {
                        pairs.push_back({x, y});
                        break;
                    }
        Get11Rules::Tap tap = rules.TapAt(board, pairs[(size_t)random.Range(0, (int)pairs.size())], random);
        benchmark::DoNotOptimize(tap.merges.score);
        if (tap.gameOver) {
            board.Fill(0);
            Get11Rules::SpawnStartingBricks(board, random);
            ++games;
        }
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["games"] = (double)games;
}
BENCHMARK(BM_Get11Taps);

}  // namespace

BENCHMARK_MAIN();
