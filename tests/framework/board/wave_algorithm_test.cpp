/*
 * Tests the board grid and two breadth-first searches over it: GetArea collects the connected
 * cells that satisfy a predicate, and GetPath returns a shortest route or an empty list. Small
 * boards are drawn as text and turned into fields, while a neighbour function passed by the caller
 * decides which cells adjoin and in what order. That order settles ties, so the expected lists are
 * compared cell by cell. The last test checks both searches against plain list-scanning versions
 * on seeded random boards.
 */
#include "framework/board/wave_algorithm.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "framework/board/field.h"
#include "framework/board/grid_neighbours.h"

namespace septet {
namespace {

using CoordsList = std::vector<Coords>;

// A board drawn as text, top row first, so that the picture reads the way the board looks (y grows up).
Field<char> Board(const std::vector<std::string>& rows) {
    const int height = static_cast<int>(rows.size());
    // An empty picture gives a 0 × 0 field without touching rows[0]. The first row sets the width,
    // so the other rows must be at least as long.
    const int width = height == 0 ? 0 : static_cast<int>(rows[0].size());
    Field<char> field(width, height);
    for (int y = 0; y < height; ++y) {
        // Flips the rows: in a picture of three, y = 0 reads rows[2], the bottom line.
        for (int x = 0; x < width; ++x) field.At(x, y) = rows[static_cast<size_t>(height - 1 - y)][static_cast<size_t>(x)];
    }
    return field;
}

// The returned function holds a reference to the field, so the field must outlive it.
auto AdjacentOn(const Field<char>& field) {
    return [&field](Coords c) { return DefaultAdjacentCoords(c, field.width(), field.height()); };
}

std::string Show(const CoordsList& cells) {
    std::string s;
    for (Coords c : cells) s += "(" + std::to_string(c.x) + "," + std::to_string(c.y) + ")";
    return s;
}

TEST(Field, SizeDefaultsAndStorageOrder) {
    Field<int> field(2, 3);
    EXPECT_EQ(field.width(), 2);
    EXPECT_EQ(field.height(), 3);
    EXPECT_EQ(field.GetLength(0), 2);
    EXPECT_EQ(field.GetLength(1), 3);
    // Dimension 0 is the width and 1 the height; there is no third.
    EXPECT_THROW(field.GetLength(2), std::out_of_range);
    EXPECT_TRUE(std::all_of(field.begin(), field.end(), [](int v) { return v == 0; }));

    for (int x = 0; x < 2; ++x) {
        // Writes the coordinates into the value, so 12 can only come from cell (1, 2).
        for (int y = 0; y < 3; ++y) field.At(x, y) = 10 * x + y;
    }
    // x outer, y inner: the saved-board order.
    EXPECT_EQ(std::vector<int>(field.begin(), field.end()), (std::vector<int>{0, 1, 2, 10, 11, 12}));
    EXPECT_EQ(field[Coords(1, 2)], 12);

    field.Fill(7);
    EXPECT_TRUE(std::all_of(field.begin(), field.end(), [](int v) { return v == 7; }));

    EXPECT_EQ(Field<int>().width(), 0);
    EXPECT_FALSE(Field<int>().Contains({0, 0}));
    EXPECT_THROW(Field<int>(-1, 2), std::invalid_argument);
}

TEST(Field, ContainsChecksEachAxisAgainstItsOwnLength) {
    const Field<int> field(2, 3);
    // (0, 2) is inside and (2, 0) outside; swapping the axes would turn both answers round.
    for (Coords c : CoordsList{{0, 0}, {1, 2}, {0, 2}, {1, 0}}) EXPECT_TRUE(field.Contains(c)) << Show({c});
    for (Coords c : CoordsList{{-1, 0}, {0, -1}, {2, 0}, {0, 3}, {2, 2}}) EXPECT_FALSE(field.Contains(c)) << Show({c});
}

TEST(DefaultAdjacentCoords, UpDownLeftRightInsideTheBoard) {
    struct Case {
        Coords cell;
        int width, height;
        CoordsList expected;
    };
    // Neighbours come in the order up, down, left, right, and those off the board are dropped: (0,
    // 0) keeps only up and right.
    const Case cases[] = {
        {{1, 1}, 3, 3, {{1, 2}, {1, 0}, {0, 1}, {2, 1}}},
        {{0, 0}, 3, 3, {{0, 1}, {1, 0}}},
        {{2, 2}, 3, 3, {{2, 1}, {1, 2}}},
        // Non-square boards catch a swapped width and height.
        {{1, 2}, 2, 3, {{1, 1}, {0, 2}}},
        {{1, 0}, 2, 3, {{1, 1}, {0, 0}}},
        {{0, 0}, 1, 1, {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DefaultAdjacentCoords(c.cell, c.width, c.height), c.expected)
            << Show({c.cell}) << " on " << c.width << "x" << c.height;
    }
}

TEST(WaveAlgorithmGetArea, DiscoveryOrderAndMembership) {
    struct Case {
        const char* name;
        std::vector<std::string> board;
        Coords start;
        char match;
        CoordsList expected;
    };
    // In the open 3 × 3 case the start comes first, then its four neighbours, then the corners as
    // those neighbours are expanded: (1, 2) adds (0, 2) and (2, 2) before (1, 0) adds (0, 0) and
    // (2, 0).
    const Case cases[] = {
        {"breadth-first layers in neighbour order",
         {"...", "...", "..."}, {1, 1}, '.',
         {{1, 1}, {1, 2}, {1, 0}, {0, 1}, {2, 1}, {0, 2}, {2, 2}, {0, 0}, {2, 0}}},
        {"isolated start", {"...", ".2.", "..."}, {1, 1}, '2', {{1, 1}}},
        {"start is never tested", {"#.."}, {0, 0}, '.', {{0, 0}, {1, 0}, {2, 0}}},
        {"diagonal cells are not connected", {"22.", ".2.", "2.2"}, {1, 1}, '2', {{1, 1}, {1, 2}, {0, 2}}},
        {"flows round a wall",
         {"....", ".##.", "...."}, {0, 0}, '.',
         {{0, 0}, {0, 1}, {1, 0}, {0, 2}, {2, 0}, {1, 2}, {3, 0}, {2, 2}, {3, 1}, {3, 2}}},
    };
    for (const Case& c : cases) {
        const Field<char> field = Board(c.board);
        const CoordsList area =
            WaveAlgorithm::GetArea(field, c.start, AdjacentOn(field), [&c](char v) { return v == c.match; });
        EXPECT_EQ(area, c.expected) << c.name << ": got " << Show(area);
    }
}

TEST(WaveAlgorithmGetPath, ShortestPathInNeighbourPreference) {
    struct Case {
        const char* name;
        std::vector<std::string> board;
        Coords start, end;
        CoordsList expected;
    };
    // The first cell to discover a neighbour becomes its predecessor. In the first case (0, 1)
    // claims (0, 2), which claims (1, 2), and that reaches (2, 2) before (2, 1) is expanded, so
    // the path goes up first.
    const Case cases[] = {
        {"corner to corner prefers up first", {"...", "...", "..."}, {0, 0}, {2, 2},
         {{0, 0}, {0, 1}, {0, 2}, {1, 2}, {2, 2}}},
        {"down is preferred to left", {"...", "...", "..."}, {1, 1}, {0, 0}, {{1, 1}, {1, 0}, {0, 0}}},
        {"path to itself", {"...", ".#.", "..."}, {1, 1}, {1, 1}, {{1, 1}}},
        {"search leaves an occupied start", {"...", "...", "#.."}, {0, 0}, {2, 0}, {{0, 0}, {1, 0}, {2, 0}}},
        {"walls force a detour", {"...", ".#.", ".#."}, {0, 0}, {2, 0},
         {{0, 0}, {0, 1}, {0, 2}, {1, 2}, {2, 2}, {2, 1}, {2, 0}}},
        {"end fails the predicate", {"...", "...", "..#"}, {0, 0}, {2, 0}, {}},
        {"end walled off", {".#.", "..#", "..."}, {0, 0}, {2, 2}, {}},
    };
    for (const Case& c : cases) {
        // The start is exempt from the predicate, so a path may leave an occupied cell. An end
        // other than the start must pass it, or the result is empty.
        const Field<char> field = Board(c.board);
        const CoordsList path =
            WaveAlgorithm::GetPath(field, c.start, c.end, AdjacentOn(field), [](char v) { return v == '.'; });
        EXPECT_EQ(path, c.expected) << c.name << ": got " << Show(path);
    }
}

TEST(WaveAlgorithm, NeighbourOrderOfTheCallerDecidesTies) {
    const Field<char> field = Board({"...", "...", "..."});
    // Reversal gives right, left, down, up, so the same corner-to-corner search now runs along the
    // bottom row first.
    auto reversed = [&field](Coords c) {
        CoordsList n = DefaultAdjacentCoords(c, field.width(), field.height());
        std::reverse(n.begin(), n.end());
        return n;
    };
    auto open = [](char v) { return v == '.'; };
    EXPECT_EQ(WaveAlgorithm::GetPath(field, {0, 0}, {2, 2}, reversed, open),
              (CoordsList{{0, 0}, {1, 0}, {2, 0}, {2, 1}, {2, 2}}));
    EXPECT_EQ(WaveAlgorithm::GetArea(field, {1, 1}, reversed, open),
              (CoordsList{{1, 1}, {2, 1}, {0, 1}, {1, 0}, {1, 2}, {2, 0}, {2, 2}, {0, 0}, {0, 2}}));
}

TEST(WaveAlgorithm, NeighboursOutsideTheBoardAreSkipped) {
    const Field<char> field = Board({"..", ".."});
    // Ignores the board's size: (0, 0) yields (0, -1) and (-1, 0), so the search itself must check
    // each cell before reading the field.
    auto unbounded = [](Coords c) {
        return CoordsList{{c.x, c.y + 1}, {c.x, c.y - 1}, {c.x - 1, c.y}, {c.x + 1, c.y}};
    };
    auto open = [](char v) { return v == '.'; };
    EXPECT_EQ(WaveAlgorithm::GetArea(field, {0, 0}, unbounded, open), (CoordsList{{0, 0}, {0, 1}, {1, 0}, {1, 1}}));
    EXPECT_EQ(WaveAlgorithm::GetPath(field, {0, 0}, {1, 1}, unbounded, open), (CoordsList{{0, 0}, {0, 1}, {1, 1}}));
    // An end off the board is never discovered, which gives an empty path and not an error.
    EXPECT_TRUE(WaveAlgorithm::GetPath(field, {0, 0}, {2, 0}, unbounded, open).empty());
}

// The searches mark seen cells instead of scanning their lists. These are the scanning forms, written
// step for step, to check on random boards that the marks never change which cells come back or in
// what order.
CoordsList ScanArea(const Field<int>& field, Coords start, const std::function<CoordsList(Coords)>& adjacent,
                    const std::function<bool(int)>& predicate) {
    // The start enters untested, as in GetArea. The result list doubles as the record of cells
    // already seen.
    CoordsList result{start};
    CoordsList queue{start};
    while (!queue.empty()) {
        const Coords c = queue.front();
        // Taking from the front and adding at the back makes the search breadth-first, which fixes
        // the order of the result.
        queue.erase(queue.begin());
        for (Coords n : adjacent(c)) {
            // Only accepted cells are recorded. A rejected one may be tested again from another
            // side, which changes nothing while the predicate depends on the value alone.
            if (std::find(result.begin(), result.end(), n) != result.end()) continue;
            // Must come before the predicate, since field[n] needs a cell on the board.
            if (!field.Contains(n)) continue;
            if (predicate(field[n])) {
                queue.push_back(n);
                result.push_back(n);
            }
        }
    }
    return result;
}

CoordsList ScanPath(const Field<int>& field, Coords start, Coords end,
                    const std::function<CoordsList(Coords)>& adjacent, const std::function<bool(int)>& predicate) {
    // Each node stores the index of the node it was reached from, and the start's -1 ends the walk
    // back. The queue holds indexes too, which stay valid when the vector reallocates.
    std::vector<WaveAlgorithm::PathNode> nodes{{start, -1}};
    std::vector<int> queue{0};
    while (!queue.empty()) {
        const int p = queue.front();
        queue.erase(queue.begin());
        // Tested when a node leaves the queue, so a start equal to the end gives a path of one
        // cell before any neighbour is looked at.
        if (nodes[static_cast<size_t>(p)].coords == end) {
            CoordsList path;
            // Follows the predecessors from the end to the start, so the list has to be reversed
            // afterwards.
            for (int i = p; i >= 0; i = nodes[static_cast<size_t>(i)].previous) {
                path.push_back(nodes[static_cast<size_t>(i)].coords);
            }
            std::reverse(path.begin(), path.end());
            return path;
        }
        for (Coords n : adjacent(nodes[static_cast<size_t>(p)].coords)) {
            const bool known = std::any_of(nodes.begin(), nodes.end(),
                                           [n](const WaveAlgorithm::PathNode& node) { return node.coords == n; });
            if (known || !field.Contains(n) || !predicate(field[n])) continue;
            nodes.push_back({n, p});
            // The index of the node just added, so the push into nodes has to come first.
            queue.push_back(static_cast<int>(nodes.size()) - 1);
        }
    }
    // The queue ran dry without meeting the end, so no path exists.
    return {};
}

TEST(WaveAlgorithm, SameResultsAsScanningTheLists) {
    struct Case {
        int width, height;
        uint32_t seed;
    };
    const Case cases[] = {{1, 1, 1}, {5, 3, 2}, {3, 6, 3}, {7, 7, 4}, {10, 10, 5}, {10, 10, 6}};
    for (const Case& c : cases) {
        std::mt19937 engine(c.seed);
        Field<int> field(c.width, c.height);
        // Three values leave areas that both spread and break up. The standard fixes the output of
        // mt19937, so a seed gives the same board everywhere, which a library distribution would
        // not promise.
        for (int& cell : field) cell = static_cast<int>(engine() % 3);
        // Diagonals, a repeated neighbour and a cell outside the board: every way a caller's neighbour
        // list can be untidy.
        auto messy = [&field](Coords p) {
            CoordsList n = DefaultAdjacentCoords(p, field.width(), field.height());
            // On the 1 × 1 board the list is empty, and front() would be undefined.
            if (!n.empty()) n.push_back(n.front());
            for (Coords d : CoordsList{{-1, 1}, {1, 1}, {-1, -1}, {1, -1}}) n.push_back(p + d);
            // Row -1 lies below the board in every column, so this cell must be skipped each time.
            n.push_back({p.x, -1});
            return n;
        };
        // Wrapping both lambdas in std::function gives them one type, which the braced list needs.
        for (const auto& adjacent : {std::function<CoordsList(Coords)>(messy),
                                     std::function<CoordsList(Coords)>([&field](Coords p) {
                                         return DefaultAdjacentCoords(p, field.width(), field.height());
                                     })}) {
            for (int x = 0; x < c.width; ++x) {
                for (int y = 0; y < c.height; ++y) {
                    const Coords start{x, y};
                    auto same = [&field, start](int v) { return v == field[start]; };
                    // Starts and ends may hold non-zero values, so the comparison also covers
                    // occupied starts and empty results.
                    auto empty = [](int v) { return v == 0; };
                    ASSERT_EQ(WaveAlgorithm::GetArea(field, start, adjacent, same),
                              ScanArea(field, start, adjacent, same))
                        << "seed " << c.seed << " from " << Show({start});
                    // The end is the start mirrored through the board's centre, which varies the
                    // distance: on 7 × 7, (0, 0) pairs with (6, 6) and (3, 3) with itself.
                    const Coords end{c.width - 1 - x, c.height - 1 - y};
                    ASSERT_EQ(WaveAlgorithm::GetPath(field, start, end, adjacent, empty),
                              ScanPath(field, start, end, adjacent, empty))
                        << "seed " << c.seed << " from " << Show({start}) << " to " << Show({end});
                }
            }
        }
    }
}

}  // namespace
}  // namespace septet
