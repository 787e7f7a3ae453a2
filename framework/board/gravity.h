// Gravity on a board of numbers: every brick falls straight down (towards row 0) until it stands on
// another brick or the bottom. A pure grid step, the falling games' settling after a merge.
#pragma once

#include <vector>

#include "framework/board/field.h"
#include "platform/math.h"

namespace septet {

struct GravityMove {
    Coords from;
    Coords to;
    bool operator==(const GravityMove& o) const { return from == o.from && to == o.to; }
};

// Moves every brick (a non-zero cell) down over the empty cells below it, columns left to right, each
// column from the bottom up, and returns the moves in that order. Bricks keep their order in a column.
inline std::vector<GravityMove> Normalize(Field<int>& field) {
    std::vector<GravityMove> moves;
    for (int x = 0; x < field.width(); ++x) {
        int floor = 0;  // the lowest empty row not yet filled
        for (int y = 0; y < field.height(); ++y) {
            int& cell = field.At(x, y);
            if (cell == 0) continue;
            if (y != floor) {
                field.At(x, floor) = cell;
                cell = 0;
                moves.push_back({{x, y}, {x, floor}});
            }
            ++floor;
        }
    }
    return moves;
}

}  // namespace septet
