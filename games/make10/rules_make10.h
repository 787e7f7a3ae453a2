// The Make 10 game's rules on plain values. The board holds each brick's number (0 is an empty cell).
// A row or column whose numbers add up to exactly `maxNumber`, gaps and all, merges into one cell and
// vanishes, paying a point and a coin; merges chain until no complete line is left. The result of a
// drop lists every merge in the order it plays, for the board's views.
#pragma once

#include <vector>

#include "games/figures/figure_rules.h"
#include "platform/random.h"

namespace septet {

struct RulesMake10 {
    int minValue = 1;
    int maxValue = 6;
    int maxNumber = 10;
    int slots = 3;

    // One line or two (a row and a column through the target) sliding into the target cell.
    struct Merge {
        Coords target;
        // Per travelling brick, in line order: its own cell first, then each cell on the way, the target
        // last.
        std::vector<std::vector<Coords>> paths;
        // Waits the quarter second of a whole-board check before it plays (every merge but one that a
        // dropped brick completed at once).
        bool delayed = false;
        int lines = 0;
    };

    struct Drop {
        bool placed = false;
        std::vector<Coords> cells;    // where the bricks went, in brick order
        std::vector<Merge> merges;    // in playing order
        bool newSet = false;
        bool gameOver = false;
        int score = 0;                // one per brick placed and one per merge
        int coins = 0;                // one per merge
    };

    static constexpr float kCheckDelay = 0.25f;

    static const std::vector<FigureShape>& Shapes() { return FiguresMake10::Figures(); }

    // The numbers of a new figure in brick order, bounded so that every row and column of the figure
    // sums to at most maxNumber − 1.
    std::vector<int> NumberFigure(const FigureShape& shape, Random& random) const;
    // For each slot in order: a shape, a quarter-turn count, then its numbers.
    FigureTrayValues NewFigures(Random& random) const;

    // The complete lines through a cell: 0, 1 (row or column) or 2; their cells are appended to
    // `cells` (the cell itself twice when both count).
    int GetBrickLines(const NumberField& board, Coords cell, std::vector<Coords>& cells) const;

    // Merges every complete line, one merge at a time: first the best of the `placed` cells (most
    // lines, the first on ties), then, after each merge, the best brick of the whole board (x outer,
    // y inner). Changes the board to the result.
    std::vector<Merge> ResolveLines(NumberField& board, const std::vector<Coords>* placed) const;

    Drop DropFigure(NumberField& board, FigureTrayValues& tray, int slot, const std::vector<Coords>& cells,
                    Random& random) const;

    // The cells of every line that bricks with `values` on `cells` would complete (the drop preview).
    std::vector<Coords> LinesCompletedBy(const NumberField& board, const std::vector<Coords>& cells,
                                         const std::vector<int>& values) const;

    // The sum of each column and each row.
    static std::vector<int> ColumnSums(const NumberField& board);
    static std::vector<int> RowSums(const NumberField& board);
};

}  // namespace septet
