// The classic rules alone, no views: a seeded bot picks a random brick and a random empty cell it can
// reach and makes the move, on the square 9 x 9 and the hexagonal 7 x 7 board, starting a fresh board
// when one is lost. Moves per second is the figure.
#include <benchmark/benchmark.h>

#include <vector>

#include "framework/board/grid_neighbours.h"
#include "framework/board/wave_algorithm.h"
#include "games/classic/classic_rules.h"
#include "games/classic/game_controller.h"
#include "platform/random.h"

namespace {

using namespace septet;

struct Bot {
    ClassicRules rules;
    NumberField board;
    std::vector<int> preview;
    SeededRandom random{20261223};
    SeededRandom choices{7};
    std::vector<Coords> bricks;

    Bot(Coords size, bool hexagonal) : board(size.x, size.y) {
        rules.merge.bricksToMerge = 4;
        rules.merge.coinProbability = 0.12f;
        if (hexagonal)
            rules.merge.adjacent = [size](Coords c) { return HexagonalAdjacentCoords(c, size.x, size.y); };
        else
            rules.merge.adjacent = [size](Coords c) { return DefaultAdjacentCoords(c, size.x, size.y); };
        Fresh();
    }

    void Fresh() {
        board.Fill(0);
        rules.SpawnStartingBricks(board, random);
        preview = rules.NewPreview(random);
    }

    // One move; false when the chosen brick is walled in (the move is refused and changes nothing).
    bool Step() {
        bricks.clear();
        for (int x = 0; x < board.width(); ++x)
            for (int y = 0; y < board.height(); ++y)
                if (board.At(x, y)) bricks.push_back({x, y});
        Coords from = bricks[(size_t)choices.Range(0, (int)bricks.size())];
        // Every empty cell the brick can reach, in one flood from its cell.
        std::vector<Coords> reach = WaveAlgorithm::GetArea(board, from, rules.merge.adjacent, [](int n) { return n == 0; });
        if (reach.size() < 2) return false;
        Coords to = reach[(size_t)choices.Range(1, (int)reach.size())];
        ClassicRules::Move move = rules.MoveBrick(board, preview, from, to, random);
        if (move.gameOver) Fresh();
        return true;
    }
};

void BM_ClassicRulesMoves(benchmark::State& state) {
    const bool hexagonal = state.range(0) != 0;
    Bot bot(hexagonal ? Coords{7, 7} : Coords{9, 9}, hexagonal);
    long long moves = 0;
    for (auto _ : state) {
        bot.Step();
        ++moves;
    }
    state.counters["moves/s"] = benchmark::Counter((double)moves, benchmark::Counter::kIsRate);
    state.SetLabel(hexagonal ? "hexagonal 7x7" : "square 9x9");
}
BENCHMARK(BM_ClassicRulesMoves)->Arg(0)->Arg(1);

}  // namespace

BENCHMARK_MAIN();
