// The board operations of the boosters: clear one brick, every brick of a number, whole rows or
// columns, or empty a piece on offer. The line clears serve the last-chance rules too.
#pragma once

#include <functional>
#include <vector>

#include "framework/board/brick.h"
#include "framework/board/field.h"
#include "platform/math.h"
#include "platform/object.h"

namespace septet {

class FigureController;

using BrickField = Field<Ref<NumberedBrick>>;

class ClearBrick {
public:
    // BoostersHelper::DestroyBrick: completes after the brick's destroy animation, or at once when the
    // cell is empty.
    static void Execute(BrickField& field, Coords coords, std::function<void()> onComplete);
};

class ClearNumber {
public:
    // Destroys every brick showing value, x outer and y inner, both from 0; onComplete goes with the
    // last one, or runs at once when there is none.
    static void Execute(BrickField& field, int value, std::function<void()> onComplete);
};

class ClearHorizontalLines {
public:
    // Rows coordY to coordY + linesCount − 1, x outer and k inner. onComplete goes with the last cell
    // visited, (width − 1, coordY + linesCount − 1), so it runs once: after that cell's animation, or
    // at once when that cell is empty or outside the board (even while other cells still animate).
    // Nothing to visit completes at once.
    static void Execute(BrickField& field, int coordY, int linesCount, std::function<void()> onComplete);
};

class ClearVerticalLines {
public:
    // Columns coordX to coordX + linesCount − 1, i outer and y inner; onComplete as for rows, with the
    // last cell (coordX + linesCount − 1, height − 1).
    static void Execute(BrickField& field, int coordX, int linesCount, std::function<void()> onComplete);
};

// A piece on offer, as the remove-figure booster sees it. The framework cannot name the games' piece
// classes (the figure games' FigureController, the merged game's next piece), so they implement this
// beside their own interface; the shared booster effect finds it on the clicked target.
class RemovableFigure {
public:
    virtual ~RemovableFigure() = default;
    // Brick::Destroy on every brick of the piece, then an empty brick list.
    virtual void DestroyFigureBricks() = 0;
    // Back to the piece's home place beside the board.
    virtual void ResetPosition() = 0;
    // The same object as the board's OnFigureRemoved names it; null for a piece that is not a
    // FigureController.
    virtual FigureController* AsFigureController() = 0;
};

class RemoveFigure {
public:
    // Empties the piece and puts it back home. The board's OnFigureRemoved follows; there is no
    // completion.
    static void Execute(RemovableFigure& figure);
};

// The same for the merged game's next piece, which that game's own BoosterExecute hands over.
class RemoveFigureMerged {
public:
    static void Execute(RemovableFigure& nextBrick) { RemoveFigure::Execute(nextBrick); }
};

}  // namespace septet
