// The merged game's rules on plain values: a board of numbers 1 to 7 (0 empty), a piece of one or two
// bricks numbered 1 to 6 on offer, and a random source. A drop places the piece's bricks on empty
// cells; then each placed brick, smallest number first, merges its group of equal numbers into its own
// cell, one higher, and the grown brick may chain. A number past the highest blows up with the bricks
// around it. The result says what happened, in order, for the board's views to play back; the bot and
// the benchmark play these rules alone.
#pragma once

#include <vector>

#include "framework/board/merge_rules.h"

namespace septet {

struct MergedRules {
    static constexpr int kMaxNumber = 7;     // new pieces hold numbers below it; past it a brick blows up
    static constexpr int kMaxPieceBricks = 2;

    MergeRules merge;  // bricksToMerge, coinProbability and the board's neighbours; see Make
    // The cells a blown-up brick takes with it besides its own (the board's eight around it).
    Neighbours around;
    int nextBrickMaxCount = 2;

    // The rules with the merged game's pass: a group grows by one and a result past kMaxNumber is
    // destroyed with its surroundings.
    static MergedRules Make(int bricksToMerge, int nextBrickMaxCount, float coinProbability, Neighbours adjacent,
                            Neighbours around);

    // One placed brick's merges, in the order they were handled.
    struct BrickMerges {
        Coords cell;
        int number = 0;
        MergeChain merges;
    };
    struct Drop {
        std::vector<Coords> cells;         // where the piece's bricks went, in the piece's order
        std::vector<BrickMerges> merged;   // the placed bricks whose groups merged, smallest number first
        std::vector<int> nextPiece;        // the piece offered next
        int score = 0;
        int coins = 0;
        bool gameOver = false;             // the next piece fits nowhere
    };

    // 1 to 6 with equal chance.
    static int GetRandomNumber(Random& random);
    // The colour index of a number: number − 1.
    static int GetColorIndex(int number) { return number - 1; }

    // Whether a piece of `bricks` bricks fits at a cell: one brick needs the cell empty, two (or none)
    // the cell and one of its neighbours.
    bool CanPlaceAt(const NumberField& board, Coords cell, int bricks) const;
    bool CanPlace(const NumberField& board, int bricks) const;

    // A new piece: one or up to nextBrickMaxCount bricks (two only when two fit somewhere), numbers
    // drawn again while they repeat one already in the piece.
    std::vector<int> NewPiece(const NumberField& board, Random& random) const;

    // Whether the piece may go on these cells: one empty cell per brick, inside the board, all
    // different, and a two-brick piece's cells neighbours.
    bool Fits(const NumberField& board, const std::vector<int>& piece, const std::vector<Coords>& cells) const;
    // Places the piece (Fits must hold; otherwise nothing changes and the drop has no cells), merges, and
    // draws the next piece.
    Drop DropPiece(NumberField& board, const std::vector<int>& piece, const std::vector<Coords>& cells,
                   Random& random) const;

    static bool IsFull(const NumberField& board);
};

}  // namespace septet
