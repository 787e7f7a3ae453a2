// The clearing primitives of every booster and last-chance rule: destroy the brick of one cell, or of a
// list of cells, with its destroy animation.
#pragma once

#include <functional>
#include <vector>

#include "framework/board/brick.h"
#include "framework/board/field.h"
#include "platform/math.h"
#include "platform/object.h"

namespace septet {

class BoostersHelper {
public:
    // Empties the cell at once and plays its brick's destroy animation, which calls onComplete just
    // before the view goes. An empty cell, or one outside the board, completes at once.
    static void DestroyBrick(Field<Ref<NumberedBrick>>& field, Coords coords, std::function<void()> onComplete);
};

class Explosion {
public:
    // DestroyBrick on each cell in order, with onComplete handed to the last cell only, so it runs once,
    // when that cell is done. An empty list completes at once.
    static void Execute(Field<Ref<NumberedBrick>>& field, const std::vector<Coords>& adjacentCoords,
                        std::function<void()> onComplete);
};

}  // namespace septet
