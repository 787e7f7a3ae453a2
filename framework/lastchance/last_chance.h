// The last-chance rule of a game preset: which part of a lost board is cleared after a watched video.
#pragma once

#include "platform/json_record.h"

namespace septet {

// Stored as int in the presets, so the values are fixed.
enum class LastChanceType {
    Numbers = 0,
    CrossLines = 1,
    LinesHorizontal = 2,
    LinesVertical = 3,
    Explosion = 4,
};

struct LastChance : JsonRecord {
    LastChanceType lastChanceType = LastChanceType::Numbers;
    // Numbers: bricks up to and including this number are cleared.
    int maxNumber = 4;
    // LinesHorizontal, LinesVertical: how many adjacent lines are cleared.
    int linesCount = 1;

    void Members(JsonMembers& m) override {
        m("LastChanceType", lastChanceType);
        m("MaxNumber", maxNumber);
        m("LinesCount", linesCount);
    }
};

}  // namespace septet
