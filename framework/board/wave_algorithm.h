// Breadth-first flood over a board: the connected group of cells meeting a condition, and a shortest
// path through such cells.
#pragma once

#include <algorithm>
#include <functional>
#include <vector>

#include "framework/board/field.h"
#include "platform/math.h"

namespace septet {

// Both searches are stateless. `adjacent` maps a cell to its neighbours (the board's GetAdjacentCoords);
// the order it returns them in is part of the result's order. `predicate` is tested on a cell's content.
class WaveAlgorithm {
public:
    // A cell reached by GetPath and the node it was first reached from. `previous` is an index into the
    // search's node list (-1 for the start) rather than a pointer, so the list may grow without leaving
    // dangling links.
    struct PathNode {
        Coords coords;
        int previous = -1;
    };

    // The start cell, then every cell connected to it through cells meeting the predicate, in discovery
    // order: breadth-first layers, each layer in neighbour-list order. The start is never tested, so a
    // search may begin on any cell.
    template <class T, class Adjacent, class Predicate>
    static std::vector<Coords> GetArea(const Field<T>& field, Coords start, Adjacent&& adjacent,
                                       Predicate&& predicate) {
        // Every cell is queued exactly when it joins the result, so the result read from a moving head
        // is the queue.
        std::vector<Coords> result{start};
        SeenCells seen(field);
        seen.Mark(start);
        for (size_t head = 0; head < result.size(); ++head) {
            const Coords c = result[head];
            for (const Coords& n : std::invoke(adjacent, c)) {
                // Cheap guard: the board's neighbour functions only return cells inside, but a caller's
                // may not, and such a cell is never part of the area.
                if (!field.Contains(n) || seen.Has(n)) continue;
                // A cell failing the predicate stays unmarked and may be tested again from another cell.
                if (!std::invoke(predicate, field[n])) continue;
                seen.Mark(n);
                result.push_back(n);
            }
        }
        return result;
    }

    // A shortest path from start to end, both included, through cells meeting the predicate; empty when
    // end cannot be reached. Among equally short paths the first found wins, so the neighbour order
    // decides. The start is never tested; start == end gives [start].
    template <class T, class Adjacent, class Predicate>
    static std::vector<Coords> GetPath(const Field<T>& field, Coords start, Coords end, Adjacent&& adjacent,
                                       Predicate&& predicate) {
        // As in GetArea, every node is queued exactly when it is created, so the node list is the queue.
        std::vector<PathNode> nodes{PathNode{start, -1}};
        SeenCells seen(field);
        seen.Mark(start);
        for (size_t head = 0; head < nodes.size(); ++head) {
            const PathNode p = nodes[head];
            if (p.coords == end) return WalkBack(nodes, static_cast<int>(head));
            for (const Coords& n : std::invoke(adjacent, p.coords)) {
                // Same guard as in GetArea: a cell outside the board is never on a path.
                if (!field.Contains(n) || seen.Has(n)) continue;
                if (!std::invoke(predicate, field[n])) continue;
                seen.Mark(n);
                nodes.push_back(PathNode{n, static_cast<int>(head)});
            }
        }
        return {};
    }

private:
    // The cells already in the result (GetArea) or holding a node (GetPath). A cell is marked at the
    // moment it would be appended to that list and never unmarked, so Has(n) answers exactly what a scan
    // of the list would, and the searches visit and return cells in the same order as with a scan.
    class SeenCells {
    public:
        template <class T>
        explicit SeenCells(const Field<T>& field)
            : height_(field.height()), width_(field.width()),
              marks_(static_cast<size_t>(field.width()) * static_cast<size_t>(field.height()), 0) {}

        // Only cells inside the board are ever asked about; the start may lie outside and is then simply
        // not recorded, which changes nothing because outside cells are skipped before this test.
        void Mark(Coords c) {
            if (c.x >= 0 && c.x < width_ && c.y >= 0 && c.y < height_) marks_[IndexOf(c)] = 1;
        }
        bool Has(Coords c) const { return marks_[IndexOf(c)] != 0; }

    private:
        size_t IndexOf(Coords c) const {
            return static_cast<size_t>(c.x) * static_cast<size_t>(height_) + static_cast<size_t>(c.y);
        }

        int height_;
        int width_;
        std::vector<unsigned char> marks_;
    };

    static std::vector<Coords> WalkBack(const std::vector<PathNode>& nodes, int last) {
        std::vector<Coords> path;
        for (int i = last; i >= 0; i = nodes[static_cast<size_t>(i)].previous) {
            path.push_back(nodes[static_cast<size_t>(i)].coords);
        }
        std::reverse(path.begin(), path.end());
        return path;
    }
};

}  // namespace septet
