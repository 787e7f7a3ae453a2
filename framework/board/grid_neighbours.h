// The square board's neighbour order, shared by the board frame and the grid searches' callers.
#pragma once

#include <vector>

#include "platform/math.h"

namespace septet {

// Up, down, left, right, keeping only cells inside a width x height board. The order is part of every
// grid search's result: it decides which of several equally short paths is taken.
inline std::vector<Coords> DefaultAdjacentCoords(Coords c, int width, int height) {
    std::vector<Coords> result;
    result.reserve(4);
    const Coords candidates[] = {{c.x, c.y + 1}, {c.x, c.y - 1}, {c.x - 1, c.y}, {c.x + 1, c.y}};
    for (Coords n : candidates) {
        if (n.x >= 0 && n.x < width && n.y >= 0 && n.y < height) result.push_back(n);
    }
    return result;
}

}  // namespace septet
