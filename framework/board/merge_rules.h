// The merge pass the number-merge games share, on a board of plain numbers (0 is an empty cell): the
// connected group of equal numbers at a cell collapses into that cell, the survivor takes a new number
// and scores it, a coin may be paid, the board settles, and the pass may chain. It changes the board to
// its result and reports what happened, step by step, for the board's views to play back.
#pragma once

#include <functional>
#include <vector>

#include "framework/board/field.h"
#include "framework/board/gravity.h"
#include "platform/checked_math.h"
#include "platform/math.h"
#include "platform/random.h"

namespace septet {

using NumberField = Field<int>;
using Neighbours = std::function<std::vector<Coords>(Coords)>;

// One group that collapsed into its merge cell.
struct MergeGroup {
    Coords target;
    int number = 0;     // what the group's bricks held
    int newNumber = 0;  // what the survivor holds now
    // One per travelling brick, in group order: its cell first, then the cells it passes through inside
    // the group, ending at the target.
    std::vector<std::vector<Coords>> paths;
    bool coin = false;  // the coin chance paid out
    // The cells whose bricks the grown survivor took down with it, its own first; empty unless the
    // rules' `destroys` hook named any.
    std::vector<Coords> destroyed;
};

// One pass: the groups that met in it, then the settling moves that followed.
struct MergeStep {
    std::vector<MergeGroup> groups;
    std::vector<GravityMove> falls;
};

struct MergeChain {
    std::vector<MergeStep> steps;  // only passes that merged something
    int score = 0;                 // the new numbers added up
    int coins = 0;
    bool Empty() const { return steps.empty(); }
};

struct MergeRules {
    int bricksToMerge = 4;
    float coinProbability = 0;
    Neighbours adjacent;
    // The survivor's number from the group's number and size. Default: number × bricksToMerge.
    std::function<int(int number, int groupSize)> mergedNumber;
    // The settling step after each pass, reporting the bricks it moved. Default: nothing moves.
    std::function<std::vector<GravityMove>(NumberField& field)> normalize;
    // The cells a survivor takes down with it once grown (its own among them), such as a number past
    // the highest blowing up with its neighbourhood. Default: none. Only cells holding a brick are
    // emptied and reported.
    std::function<std::vector<Coords>(Coords target, int newNumber)> destroys;

    // The groups at the cells, in order: an empty cell or a group smaller than bricksToMerge is skipped,
    // and a cell emptied by an earlier group of the same pass is empty. Each group's bricks travel to its
    // cell along paths inside the group (computed while the group still stands). After the pass each
    // group's coin chance is drawn, in group order, one uniform float in [0, 1] each, and each group's
    // `destroys` cells are emptied; then the board
    // settles, and when `continuous` the next pass starts from every cell the groups covered and every
    // cell a settling move reached. Numbers are multiplied with saturation, so a stored board no rule
    // could make never overflows.
    MergeChain Merge(NumberField& field, std::vector<Coords> cells, bool continuous, Random& random) const;

    // The group of equal numbers at a cell (the cell first, then breadth-first), empty for an empty cell.
    std::vector<Coords> GroupAt(const NumberField& field, Coords cell) const;
};

}  // namespace septet
