// What both figure games decide on plain values: a board of numbers (0 an empty cell), the figures on
// offer, where a figure fits.
#pragma once

#include <vector>

#include "framework/board/field.h"
#include "games/figures/figure_shapes.h"
#include "platform/math.h"
#include "platform/random.h"

namespace septet {

using NumberField = Field<int>;

// One slot of the tray: the shape index (−1 for a used-up slot), its rotation in degrees (0, 90, 180,
// 270) and the value of each brick in brick order as the board keeps it.
struct FigureOffer {
    int shape = -1;
    float rotation = 0;
    std::vector<int> values;

    bool Empty() const { return shape < 0; }
};

using FigureTrayValues = std::vector<FigureOffer>;

// The figure's cells with the lower-left corner of its bounding box on `origin`, in brick order.
std::vector<Coords> FigureCellsAt(const FigureShape& shape, float rotation, Coords origin);

// Every cell inside the board and empty.
bool CellsAreFree(const NumberField& board, const std::vector<Coords>& cells);

// Whether the shape, as turned, fits somewhere on the board.
bool FitsAnywhere(const NumberField& board, const FigureShape& shape, float rotation);

// Whether any figure of the tray fits somewhere; false for an empty tray.
bool AnyFigureFits(const NumberField& board, const FigureTrayValues& tray, const std::vector<FigureShape>& shapes);

bool TrayIsEmpty(const FigureTrayValues& tray);

// Puts the bricks of the tray's slot on `cells` (one per brick, in brick order) and marks the slot used
// up; false, with nothing changed, when the slot is empty or the cells are not all free.
bool PlaceOffer(NumberField& board, FigureTrayValues& tray, int slot, const std::vector<Coords>& cells);

// A bot's drop: a random figure of the tray that fits somewhere, at a random place where it fits; false
// when none fits. For bots and benchmarks.
bool PickDrop(const NumberField& board, const FigureTrayValues& tray, const std::vector<FigureShape>& shapes,
              Random& random, int& slot, std::vector<Coords>& cells);

// A random origin where the figure fits, scanning from a random cell; false when it fits nowhere. For
// bots and benchmarks.
bool FindPlace(const NumberField& board, const FigureShape& shape, float rotation, int start, Coords& origin);

}  // namespace septet
