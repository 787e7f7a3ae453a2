// The falling bricks rules on plain values. A numbered brick enters at the top of the middle column and
// descends; the player shifts it between columns or drops it. Where it can descend no further it lands,
// and every connected group of two or more equal numbers it completes collapses into it, the survivor
// multiplied by the power of two closest to the group's size; bricks above emptied cells fall, and the
// groups the fall makes collapse in turn. The game is over when the spawn cell is taken.
//
// The controlled brick is not on the board while it descends: the rules take its cell and number. The
// results say what happened, for the board's views to play back; the bot and the benchmark play these
// rules alone.
#pragma once

#include <vector>

#include "framework/board/merge_rules.h"

namespace septet {

struct FallingRules {
    MergeRules merge;  // groups of two, the size's power of two, gravity; coinProbability, the neighbours

    explicit FallingRules(Neighbours adjacent);

    // 2, 4, 8 or 16 with equal chance.
    static int GetRandomNumber(Random& random);
    // 2 → 0, 4 → 1, 8 → 2, …
    static int GetColorIndex(int number);
    // The power of two closest to a group's size, halfway sizes (3, 6, 12, …) taking the larger: 2 → 2,
    // 3 and 4 and 5 → 4, 6 to 11 → 8, 12 to 23 → 16.
    static int MergeFactor(int groupSize);
    // Whether a stored number is one the game can make (a power of two from 2).
    static bool IsBrickNumber(int number);

    // The top cell of the middle column (the right one of the two for an even width).
    static Coords SpawnCell(const NumberField& board) { return {board.width() / 2, board.height() - 1}; }

    // A new game: the controlled brick's number first, then the bottom row filled with 2 up to
    // 2^width in random order, each once. Returns the controlled brick's number.
    static int SpawnStartingBricks(NumberField& board, Random& random);

    // Whether the brick at `cell` can move one row down.
    static bool CanDescend(const NumberField& board, Coords cell);
    // The column a brick at `cell` may be shifted to: the target when it is on the board and empty in the
    // brick's row, else the brick's own column. Only the destination is looked at.
    static int ShiftTarget(const NumberField& board, Coords cell, int column);
    // The column a tap on `column` sends the brick to: the target when every cell of the brick's row on
    // the way there is free, else the brick's own column.
    static int TapTarget(const NumberField& board, Coords cell, int column);

    struct Landing {
        Coords cell;
        int number = 0;
        MergeChain merges;
        bool gameOver = false;  // the spawn cell is taken after the chain
        int newCurrent = 0;     // the next controlled brick (the old preview), when not over
        int newNext = 0;        // the new preview, when not over
    };
    // The brick lands at `cell` (the cell must be empty): its merges as a chain, then the next brick from
    // the preview `next` and a new preview, or game over when the spawn cell is taken.
    Landing Land(NumberField& board, Coords cell, int number, int next, Random& random) const;
};

}  // namespace septet
