/*
 * Turns the drawn grids of the two shape lists into brick positions and board cells. BrickOrder
 * fixes the order, and CentredPositions and Cells keep it, so the k-th entry of each result is the
 * same brick.
 */
#include "games/figures/figure_shapes.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace septet {

namespace {

FigureShape Shape(int rows, int cols, std::vector<int> cells) { return FigureShape{rows, cols, std::move(cells)}; }

}  // namespace

int FigureShape::Bricks() const {
    int n = 0;
    for (int c : cells) n += c != 0;
    return n;
}

// `cells` is stored from the top row, so i = 0 reads the last row. The 2 × 2 shape {1, 0, 1, 1}
// gives (0, 0), (0, 1), (1, 0).
std::vector<Coords> FigureShape::BrickOrder() const {
    std::vector<Coords> order;
    for (int i = 0; i < rows; ++i)
        for (int j = 0; j < cols; ++j)
            if (At(rows - 1 - i, j) != 0) order.push_back({i, j});
    return order;
}

std::vector<Vec2> FigureShape::CentredPositions() const {
    std::vector<Vec2> out;
    for (Coords ij : BrickOrder())
        out.push_back({(float)ij.y - (float)cols / 2 + 0.5f, (float)ij.x - (float)rows / 2 + 0.5f});
    return out;
}

Vec2 TurnBy(Vec2 p, float rotation) {
    const double r = rotation * 3.14159265358979323846 / 180.0;
    const float s = (float)std::sin(r), c = (float)std::cos(r);
    return {p.x * c - p.y * s, p.x * s + p.y * c};
}

// A row of three has centres −1, 0 and 1 across; turned by 90 they stand at −1, 0 and 1 upwards,
// and taking off the minimum gives (0, 0), (0, 1), (0, 2).
std::vector<Coords> FigureShape::Cells(float rotation) const {
    std::vector<Vec2> turned;
    Vec2 min{std::numeric_limits<float>::max(), std::numeric_limits<float>::max()};
    for (Vec2 p : CentredPositions()) {
        Vec2 t = TurnBy(p, rotation);
        turned.push_back(t);
        min.x = std::min(min.x, t.x);
        min.y = std::min(min.y, t.y);
    }
    std::vector<Coords> out;
    // Rounding is needed because sine and cosine leave small errors: 0.9999 cut to an int would be
    // 0.
    for (Vec2 t : turned) out.push_back({(int)std::lround(t.x - min.x), (int)std::lround(t.y - min.y)});
    return out;
}

const std::vector<FigureShape>& Figures1010::Figures() {
    // Trays refer to a shape by its index here, stored ones included, so reordering the list would
    // change the figures of saved games.
    static const std::vector<FigureShape> figures = {
        Shape(1, 1, {1}),
        Shape(1, 2, {1, 1}),
        Shape(1, 3, {1, 1, 1}),
        Shape(1, 4, {1, 1, 1, 1}),
        Shape(2, 2, {1, 0, 1, 1}),
        Shape(2, 2, {1, 1, 1, 1}),
        Shape(2, 3, {1, 0, 0, 1, 1, 1}),
        Shape(2, 3, {0, 0, 1, 1, 1, 1}),
        Shape(2, 3, {0, 1, 1, 1, 1, 0}),
        Shape(2, 3, {1, 1, 0, 0, 1, 1}),
        Shape(2, 3, {0, 1, 0, 1, 1, 1}),
    };
    return figures;
}

const std::vector<FigureShape>& FiguresMake10::Figures() {
    static const std::vector<FigureShape> figures = {
        Shape(1, 1, {1}),
        Shape(1, 2, {1, 1}),
        Shape(1, 3, {1, 1, 1}),
        Shape(2, 2, {1, 0, 1, 1}),
        Shape(2, 2, {1, 1, 1, 1}),
    };
    return figures;
}

}  // namespace septet
