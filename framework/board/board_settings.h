// The authored settings of one game's board, read from the game's preset.
#pragma once

#include <string>

#include "platform/json_math.h"
#include "platform/json_record.h"

namespace septet {

struct BoardSettings : JsonRecord {
    std::string boardTemplate;   // the view template that builds the board
    Coords bricksCount{5, 5};
    float coinProbability = 0;
    int bricksToMerge = 4;       // the merge games
    int nextBricksCount = 3;     // bricks in the preview row
    float speed = 1;             // the falling game

    void Members(JsonMembers& m) override {
        m("boardTemplate", boardTemplate);
        m("bricksCount", bricksCount);
        m("coinProbability", coinProbability);
        m("bricksToMerge", bricksToMerge);
        m("nextBricksCount", nextBricksCount);
        m("speed", speed);
    }
};

}  // namespace septet
