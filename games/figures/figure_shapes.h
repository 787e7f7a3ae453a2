// The figures the two figure games deal, and where the bricks of a figure stand.
//
// A shape has `rows` × `cols` cells; row 0 is the top row as drawn before any rotation, column 0 the
// leftmost. A figure's bricks are created from the bottom row up, each row left to right; that order is
// the order of the figure's bricks everywhere (the numbers Make 10 stores follow it).
#pragma once

#include <vector>

#include "platform/math.h"

namespace septet {

struct FigureShape {
    int rows = 1;
    int cols = 1;
    std::vector<int> cells;  // row-major, 1 where the figure has a brick

    int At(int row, int col) const { return cells[(size_t)(row * cols + col)]; }
    int Bricks() const;

    // The bricks in creation order as (i, j): i the row counted from the bottom, j the column.
    std::vector<Coords> BrickOrder() const;
    // Each brick's centre in cell units, the shape centred on the origin, before rotation.
    std::vector<Vec2> CentredPositions() const;
    // The cells the bricks take when the shape is turned by `rotation` degrees (counter-clockwise) and
    // its bounding box's lower-left corner stands on (0, 0), in brick order.
    std::vector<Coords> Cells(float rotation) const;
};

// The 1010 game's eleven shapes.
struct Figures1010 {
    static const std::vector<FigureShape>& Figures();
};

// The Make 10 game's five shapes.
struct FiguresMake10 {
    static const std::vector<FigureShape>& Figures();
};

// A position turned by `rotation` degrees counter-clockwise about the origin.
Vec2 TurnBy(Vec2 p, float rotation);

}  // namespace septet
