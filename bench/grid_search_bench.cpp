// Grid searches on a 10 x 10 board, empty and with about 40% walls. The *Scan variants run the same
// searches with the "seen" tests done by scanning the result or node list, the simplest form, to show
// what the seen-cell marks in WaveAlgorithm buy.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <vector>

#include "framework/board/field.h"
#include "framework/board/grid_neighbours.h"
#include "framework/board/wave_algorithm.h"

namespace {

using septet::Coords;
using septet::Field;
using septet::WaveAlgorithm;

constexpr int kSize = 10;
constexpr int kWall = 1;

auto Adjacent() {
    return [](Coords c) { return septet::DefaultAdjacentCoords(c, kSize, kSize); };
}

bool IsOpen(int cell) { return cell != kWall; }

std::vector<Coords> ScanArea(const Field<int>& field, Coords start) {
    std::vector<Coords> result{start};
    std::vector<Coords> queue{start};
    for (size_t head = 0; head < queue.size(); ++head) {
        for (Coords n : Adjacent()(queue[head])) {
            if (std::find(result.begin(), result.end(), n) != result.end()) continue;
            if (!IsOpen(field[n])) continue;
            queue.push_back(n);
            result.push_back(n);
        }
    }
    return result;
}

std::vector<Coords> ScanPath(const Field<int>& field, Coords start, Coords end) {
    std::vector<WaveAlgorithm::PathNode> nodes{{start, -1}};
    std::vector<int> queue{0};
    for (size_t head = 0; head < queue.size(); ++head) {
        const int p = queue[head];
        if (nodes[p].coords == end) {
            std::vector<Coords> path;
            for (int i = p; i >= 0; i = nodes[i].previous) path.push_back(nodes[i].coords);
            std::reverse(path.begin(), path.end());
            return path;
        }
        const Coords from = nodes[p].coords;
        for (Coords n : Adjacent()(from)) {
            const bool known = std::any_of(nodes.begin(), nodes.end(),
                                           [n](const WaveAlgorithm::PathNode& node) { return node.coords == n; });
            if (known || !IsOpen(field[n])) continue;
            nodes.push_back({n, p});
            queue.push_back(static_cast<int>(nodes.size()) - 1);
        }
    }
    return {};
}

Field<int> EmptyBoard() { return Field<int>(kSize, kSize); }

// The first seed, counting from 1, whose 40% walls leave the corners joined, so the path benchmark
// always has a path to find.
Field<int> WalledBoard() {
    for (uint32_t seed = 1;; ++seed) {
        std::mt19937 engine(seed);
        std::bernoulli_distribution wall(0.4);
        Field<int> field(kSize, kSize);
        for (int& cell : field) cell = wall(engine) ? kWall : 0;
        field.At(0, 0) = 0;
        field.At(kSize - 1, kSize - 1) = 0;
        if (!WaveAlgorithm::GetPath(field, {0, 0}, {kSize - 1, kSize - 1}, Adjacent(), IsOpen).empty()) {
            return field;
        }
    }
}

const Coords kFrom{0, 0};
const Coords kTo{kSize - 1, kSize - 1};

// One search, timed on one board; the cells it returns are reported beside the time.
template <class Search>
void RunSearch(benchmark::State& state, Field<int> (*makeBoard)(), Search search) {
    const Field<int> field = makeBoard();
    size_t cells = 0;
    for (auto _ : state) {
        std::vector<Coords> result = search(field);
        cells = result.size();
        benchmark::DoNotOptimize(result.data());
    }
    state.counters["cells"] = static_cast<double>(cells);
}

std::vector<Coords> Path(const Field<int>& f) { return WaveAlgorithm::GetPath(f, kFrom, kTo, Adjacent(), IsOpen); }
std::vector<Coords> Area(const Field<int>& f) { return WaveAlgorithm::GetArea(f, kFrom, Adjacent(), IsOpen); }
std::vector<Coords> PathScan(const Field<int>& f) { return ScanPath(f, kFrom, kTo); }
std::vector<Coords> AreaScan(const Field<int>& f) { return ScanArea(f, kFrom); }

}  // namespace

BENCHMARK_CAPTURE(RunSearch, GetPathEmpty, EmptyBoard, Path);
BENCHMARK_CAPTURE(RunSearch, GetPathWalls, WalledBoard, Path);
BENCHMARK_CAPTURE(RunSearch, GetAreaEmpty, EmptyBoard, Area);
BENCHMARK_CAPTURE(RunSearch, GetAreaWalls, WalledBoard, Area);
BENCHMARK_CAPTURE(RunSearch, GetPathEmptyScan, EmptyBoard, PathScan);
BENCHMARK_CAPTURE(RunSearch, GetPathWallsScan, WalledBoard, PathScan);
BENCHMARK_CAPTURE(RunSearch, GetAreaEmptyScan, EmptyBoard, AreaScan);
BENCHMARK_CAPTURE(RunSearch, GetAreaWallsScan, WalledBoard, AreaScan);

BENCHMARK_MAIN();
