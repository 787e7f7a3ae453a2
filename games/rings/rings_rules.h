// The rings rules on plain values. A board cell has three slots (0 big, 1 middle, 2 small ring), each a
// colour index or -1 when empty. The player drops a set of one or two rings of different colours onto a
// cell whose slots of those sizes are free. Then a cell full of one colour clears that colour from the
// whole board (no points), and a line of three cells (column, row or diagonal) in which every cell holds
// some ring of one colour clears that colour from the line and scores. The colours in play grow with the
// score. The game is over when every slot is taken.
//
// A drop is decided here whole, every random draw included (the colour merge's coin, the line show's
// coin, the next set), and the result says what happened for the board's views to play back; the bot
// and the benchmark play these rules alone.
#pragma once

#include <array>
#include <vector>

#include "framework/board/field.h"
#include "platform/math.h"
#include "platform/random.h"

namespace septet {

using RingSlots = std::array<int, 3>;
using RingField = Field<RingSlots>;

namespace ring_slots {
inline constexpr int kEmpty = -1;
inline constexpr RingSlots kNone{kEmpty, kEmpty, kEmpty};

// Every ring of `set` finds its slot free; an empty set fits every cell.
bool CanMerge(const RingSlots& cell, const RingSlots& set);
int FreeStates(const RingSlots& cell);
inline bool IsFull(const RingSlots& cell) { return FreeStates(cell) == 0; }
inline bool IsEmpty(const RingSlots& cell) { return FreeStates(cell) == 3; }
bool Holds(const RingSlots& cell, int color);
// The colours in slot order without the empty slots; a colour held twice is listed twice.
std::vector<int> Colors(const RingSlots& cell);
// The colour of a cell whose three slots hold one colour, else -1.
int OneColor(const RingSlots& cell);
// Empties the slots of the colour; how many there were.
int ClearColor(RingSlots& cell, int color);
}  // namespace ring_slots

struct RingsRules {
    static constexpr int kMaxRingsToSpawn = 2;

    // Editor values (the preset's board object).
    int startColorsCount = 3;
    int colorsCount = 8;
    std::vector<int> scoresForUpgrade;      // ascending thresholds, each reached adds a colour
    std::vector<float> colorsProbabilities;  // relative weight of each colour index, >= colorsCount
    float coinProbability = 0;

    // Colours in play at a score: startColorsCount plus one for each threshold reached, at most
    // colorsCount.
    int ColorsInPlay(int score) const;

    // The most empty slots of any cell, at most kMaxRingsToSpawn.
    static int MaxRingsCount(const RingField& board);
    // A new set: one or two rings (two only where some cell has two free slots) of different colours,
    // drawn from the first `colorsInPlay` colours by their weights, in sizes that are all free in some
    // cell. On a full board, one ring in the big or middle slot.
    RingSlots DrawSet(const RingField& board, int colorsInPlay, Random& random) const;

    // A line of three cells and the colours that run through all of it (each once).
    struct Line {
        std::vector<Coords> cells;  // in line order
        std::vector<int> colors;    // in the order of the first cell's slots
    };
    // Columns (x ascending), rows (y ascending), the main diagonal, the anti-diagonal.
    static std::vector<Line> FindLines(const RingField& board);
    // Counts and clears the lines in order: for each colour, the slots of it over the line's cells, which
    // are emptied at once (so a cell shared with a later line counts only once); the sum times the number
    // of lines.
    static int ScoreLines(RingField& board, const std::vector<Line>& lines);
    // The cells holding the colour, x outer and y inner; each loses that colour.
    static std::vector<Coords> ClearColorEverywhere(RingField& board, int color);

    struct Drop {
        bool placed = false;  // false: off the board or a needed slot is taken; nothing changed
        Coords cell;
        // The cell became full of one colour: that colour left these cells (the dropped one among them).
        int mergedColor = -1;
        std::vector<Coords> mergedCells;
        bool mergeCoin = false;
        // The lines found after the colour merge, and what they scored.
        std::vector<Line> lines;
        int lineScore = 0;
        bool lineCoin = false;  // one draw for the whole line show
        int score = 0;          // the score after the drop
        int colorsInPlay = 0;   // after the drop
        RingSlots nextSet = ring_slots::kNone;
        bool gameOver = false;  // every slot taken (no line, no colour merge)
    };
    // Puts the set into the cell and decides everything that follows, drawing in the order the board
    // shows it: the colour merge's coin, then (with lines) the line show's coin, then the next set.
    Drop Place(RingField& board, Coords cell, const RingSlots& set, int score, int colorsInPlay, Random& random) const;

    static bool IsBoardFull(const RingField& board);
};

}  // namespace septet
