// The clearing rules of the last chance, and the board frame's LastChance body that picks one by the
// game's rule.
#pragma once

#include <functional>
#include <string>

#include "framework/boosters/booster_operations.h"
#include "framework/lastchance/last_chance.h"

namespace septet {

class BaseGameController;

class ClearNumbers {
public:
    // Destroys every brick whose number is at most maxValue, x outer and y inner, both from 0;
    // onComplete goes with the last one, or runs at once when there is none.
    static void Execute(BrickField& field, int maxValue, std::function<void()> onComplete);
};

class ClearCrossLines {
public:
    // Row h / 2 (no completion), then column w / 2, onComplete with its top cell (w / 2, h − 1). The
    // centre cell is cleared with the row and found empty with the column.
    static void Execute(BrickField& field, std::function<void()> onComplete);
};

// The shared LastChance body: clears the lost board by the rule, then the board's
// OnLastChanceCompleted, exactly once (not at all once the board has been destroyed). With
// w × h the board's size and integer division:
//   Numbers          ClearNumbers(MaxNumber)
//   CrossLines       ClearCrossLines
//   LinesHorizontal  LinesCount rows from (h − LinesCount) / 2
//   LinesVertical    LinesCount columns from (w − LinesCount) / 2
//   Explosion        AnimateDestroy((w / 2, h / 2)), 1 s
// An unknown rule clears nothing and resumes play at once.
void ExecuteLastChance(BaseGameController& board, const LastChance& lastChance);

// What the rule clears, in one line for the last-chance card ("A video clears every brick up to 4").
std::string DescribeLastChance(const LastChance& lastChance);

// Installs ExecuteLastChance as BoardFrameHooks::lastChance unless a body is already there.
void InstallLastChanceRules();

}  // namespace septet
