// The 1010 game's rules on plain values. The board holds colour index + 1 in each brick's cell (0 is
// an empty cell), which is also how the board is stored. A drop puts the figure's bricks on empty
// cells, may pay a coin, clears every full column and row, deals a new set when the tray is used up and
// says whether the game is over; the result lists what happened for the board's views to play.
#pragma once

#include <vector>

#include "games/figures/figure_rules.h"
#include "platform/random.h"

namespace septet {

struct Rules1010 {
    int maxColorIndex = 6;  // colour indexes are 0 .. maxColorIndex − 1
    float coinProbability = 0;
    int slots = 3;
    int startingBricks = 9;

    struct Drop {
        bool placed = false;           // false: the figure did not fit and nothing changed
        std::vector<Coords> cells;     // where the bricks went, in brick order
        bool coin = false;
        std::vector<Coords> cleared;   // full columns first, then full rows, each cell once
        bool newSet = false;           // the tray was used up and a new set was dealt
        bool gameOver = false;
        int score = 0;                 // one per brick placed and one per cell cleared
    };

    static const std::vector<FigureShape>& Shapes() { return Figures1010::Figures(); }
    static int StoredValue(int colorIndex) { return colorIndex + 1; }
    static int ColorIndexOf(int storedValue) { return storedValue - 1; }

    // `startingBricks` bricks of random colours on distinct random cells (as many as the board holds).
    void SpawnStartingBricks(NumberField& board, Random& random) const;
    // For each slot in order: a shape, a quarter-turn count, a colour.
    FigureTrayValues NewFigures(Random& random) const;

    // Drops the figure of `slot` onto `cells` (one per brick, in brick order).
    Drop DropFigure(NumberField& board, FigureTrayValues& tray, int slot, const std::vector<Coords>& cells,
                    Random& random) const;
    // The cells of every full column, then of every full row not already listed.
    static std::vector<Coords> FullLines(const NumberField& board);
    // Full lines that the cells would complete if they were filled (the drop preview).
    static std::vector<Coords> LinesCompletedBy(const NumberField& board, const std::vector<Coords>& cells);
};

}  // namespace septet
