// The merged rules alone: drops per second on the 5 x 5 board, a seeded player putting the piece on a
// random free place in a random turn, a new game whenever one is lost. Each iteration is one drop,
// including the player's search for a place, the merges and chains, the next piece and the game-over
// test.
#include <benchmark/benchmark.h>

#include <vector>

#include "framework/board/grid_neighbours.h"
#include "games/merged/merged_rules.h"
#include "platform/random.h"

namespace {

using namespace septet;

constexpr int kSize = 5;

std::vector<Coords> Around(Coords c) {
    std::vector<Coords> out = DefaultAdjacentCoords(c, kSize, kSize);
    for (Coords d : {Coords{c.x - 1, c.y + 1}, Coords{c.x + 1, c.y + 1}, Coords{c.x - 1, c.y - 1}, Coords{c.x + 1, c.y - 1}})
        if (d.x >= 0 && d.y >= 0 && d.x < kSize && d.y < kSize) out.push_back(d);
    return out;
}

void BM_MergedDrop(benchmark::State& state) {
    SeededRandom random(7);
    SeededRandom player(11);
    MergedRules rules = MergedRules::Make(
        3, 2, 0.1f, [](Coords c) { return DefaultAdjacentCoords(c, kSize, kSize); }, Around);
    NumberField board(kSize, kSize);
    std::vector<int> piece = rules.NewPiece(board, random);
    long games = 1, merges = 0;
    std::vector<std::vector<Coords>> places;
    static const Coords kTurns[] = {{1, 0}, {0, -1}, {-1, 0}, {0, 1}};
    for (auto _ : state) {
        places.clear();
        for (int x = 0; x < kSize; ++x)
            for (int y = 0; y < kSize; ++y) {
                if (board.At(x, y)) continue;
                if (piece.size() == 1) {
                    places.push_back({{x, y}});
                    continue;
                }
                for (Coords turn : kTurns) {
                    Coords second = Coords{x, y} + turn;
                    if (board.Contains(second) && !board[second]) places.push_back({{x, y}, second});
                }
            }
        MergedRules::Drop drop =
            rules.DropPiece(board, piece, places[(size_t)player.Range(0, (int)places.size())], random);
        merges += (long)drop.merged.size();
        benchmark::DoNotOptimize(drop);
        piece = drop.nextPiece;
        if (drop.gameOver) {
            board.Fill(0);
            piece = rules.NewPiece(board, random);
            ++games;
        }
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["games"] = (double)games;
    state.counters["merges"] = (double)merges;
}
BENCHMARK(BM_MergedDrop);

}  // namespace

BENCHMARK_MAIN();
