// The classic game's rules on plain values: a board of numbers, the preview row and a random source.
// A move either merges at the arrival cell or brings the preview onto the board; the result says what
// happened, in the order it happens, for the board's views to play back, and the bot and the benchmark
// play these rules alone.
#pragma once

#include <vector>

#include "framework/board/merge_rules.h"

namespace septet {

struct ClassicRules {
    MergeRules merge;  // bricksToMerge, coinProbability and the board's neighbours
    int nextBricksCount = 3;

    // One preview brick brought onto the board, with the merges it started where it landed.
    struct Landing {
        Coords cell;
        int number = 0;
        MergeChain merges;
    };
    // What bringing the preview in did: a fresh preview (drawn first), then the old one's bricks landing
    // one at a time; numbers left over when the board is full are dropped.
    struct Placement {
        std::vector<int> newPreview;
        std::vector<Landing> landings;
        int score = 0;
        int coins = 0;
    };
    struct Move {
        // The cells from the brick to the target, both included; fewer than 2 when there is no path, and
        // then nothing changed.
        std::vector<Coords> path;
        MergeChain merges;    // the arrival's merges; when empty, the preview came in
        bool placed = false;
        Placement placement;
        bool gameOver = false;  // the board is full after the placement
        bool HasPath() const { return path.size() >= 2; }
        int Score() const { return merges.score + placement.score; }
        int Coins() const { return merges.coins + placement.coins; }
    };

    // 1, 2, 4 or 8 with equal chance.
    static int GetRandomNumber(Random& random);
    // The colour index of a number: its base-2 logarithm, rounded.
    static int GetColorIndex(int number);
    // 2, 4, 8, 16 and 32 on five distinct random cells of an empty board.
    void SpawnStartingBricks(NumberField& board, Random& random) const;
    std::vector<int> NewPreview(Random& random) const;

    // Moves the brick at `from` to the empty cell `to` along the shortest free path, then merges at `to`
    // or, when nothing merges, brings the preview in (changing `preview` to the fresh one).
    Move MoveBrick(NumberField& board, std::vector<int>& preview, Coords from, Coords to, Random& random) const;
    // Brings the preview onto random empty cells, each landing merging before the next brick comes.
    Placement PlacePreview(NumberField& board, std::vector<int>& preview, Random& random) const;
    static bool IsFull(const NumberField& board);
    static bool IsEmpty(const NumberField& board);
};

}  // namespace septet
