/*
 * Translates each booster into board work: the number and line clears collect a list of cells and
 * hand it to Explosion::Execute, while a single brick goes straight to BoostersHelper. The order
 * of a list matters, because the completion travels with its last cell.
 */
#include "framework/boosters/booster_operations.h"

#include <utility>

#include "framework/board/boosters_helper.h"

namespace septet {

void ClearBrick::Execute(BrickField& field, Coords coords, std::function<void()> onComplete) {
    BoostersHelper::DestroyBrick(field, coords, std::move(onComplete));
}

void ClearNumber::Execute(BrickField& field, int value, std::function<void()> onComplete) {
    // Collected in full before anything is destroyed, so the scan reads an unchanged field.
    std::vector<Coords> cells;
    for (int x = 0; x < field.width(); ++x)
        for (int y = 0; y < field.height(); ++y)
            if (NumberedBrick* brick = field.At(x, y).get(); brick && brick->Number() == value) cells.push_back({x, y});
    // Explosion::Execute has exactly this shape: each cell in order, the completion with the last, and
    // at once for no cell.
    Explosion::Execute(field, cells, std::move(onComplete));
}

void ClearHorizontalLines::Execute(BrickField& field, int coordY, int linesCount, std::function<void()> onComplete) {
    // For width 3, coordY 2 and linesCount 2 the order is (0,2), (0,3), (1,2), (1,3), (2,2),
    // (2,3).
    std::vector<Coords> cells;
    for (int x = 0; x < field.width(); ++x)
        for (int k = 0; k < linesCount; ++k) cells.push_back({x, coordY + k});
    Explosion::Execute(field, cells, std::move(onComplete));
}

void ClearVerticalLines::Execute(BrickField& field, int coordX, int linesCount, std::function<void()> onComplete) {
    // Goes column by column: coordX 1, linesCount 2 and height 2 give (1,0), (1,1), (2,0), (2,1).
    std::vector<Coords> cells;
    for (int i = 0; i < linesCount; ++i)
        for (int y = 0; y < field.height(); ++y) cells.push_back({coordX + i, y});
    Explosion::Execute(field, cells, std::move(onComplete));
}

void RemoveFigure::Execute(RemovableFigure& figure) {
    figure.DestroyFigureBricks();
    figure.ResetPosition();
}

}  // namespace septet
