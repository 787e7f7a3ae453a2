// The Get 11 rules on plain values: a full board of small numbers. A tap on a brick that belongs to a
// connected group of two or more equal numbers collapses the group into the tapped cell, whose number
// goes up by one; the bricks above the emptied cells fall and new numbers fill the board from above.
// The game is over when no two equal numbers touch anywhere. The result says what happened, for the
// board's views to play back; the bot and the benchmark play these rules alone.
#pragma once

#include <vector>

#include "framework/board/merge_rules.h"

namespace septet {

struct Get11Rules {
    MergeRules merge;  // groups of two, number + 1, gravity; coinProbability and the neighbours

    explicit Get11Rules(Neighbours adjacent);

    // A new number: uniform from 1 to clamp(largest on the board, 4, 6) − 1, so 1–3 while the largest
    // number is at most 4, 1–4 at 5 and 1–5 from 6 on.
    static int GetRandomNumber(const NumberField& board, Random& random);
    // Numbers are consecutive, so the colour index is the number less one.
    static int GetColorIndex(int number) { return number - 1; }

    // Fills every cell, x outer and y inner, each number drawn against the board filled so far.
    static void SpawnStartingBricks(NumberField& board, Random& random);

    // One new brick of a refill.
    struct Spawn {
        Coords cell;
        int number = 0;
    };
    // Fills the empty cells, rows from the bottom (outer) and columns from the left (inner), each number
    // drawn against the board refilled so far.
    static std::vector<Spawn> Refill(NumberField& board, Random& random);

    struct Tap {
        MergeChain merges;          // empty for a brick with no equal neighbour
        std::vector<Spawn> refill;  // after the merge's gravity
        bool gameOver = false;      // no two equal numbers touch after the refill
        bool Merged() const { return !merges.Empty(); }
    };
    // A tap on a cell: the merge (never chaining: bricks brought together by the fall wait for a tap),
    // the refill and the game-over check.
    Tap TapAt(NumberField& board, Coords cell, Random& random) const;

    // Whether some brick has an equal neighbour.
    bool HasMove(const NumberField& board) const;
};

}  // namespace septet
