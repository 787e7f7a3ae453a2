// The kinds of booster a player can hold. Stored as int in booster presets, so the values are fixed.
#pragma once

namespace septet {

enum class BoosterType {
    Undo = 0,
    ClearBrick = 1,
    ClearNumber = 2,
    Explosion = 3,
    RemoveFigure = 4,
    ClearHorizontalLine = 5,
    ClearVerticalLine = 6,
};

}  // namespace septet
