// The Make 10 game as the registry knows it: its board template and own settings.
#pragma once

#include "framework/hub/game_registry.h"
#include "platform/json_math.h"
#include "platform/json_record.h"

namespace septet {

struct Make10Settings : JsonRecord {
    Coords bricksCount{6, 6};
    int minValue = 1;
    int maxValue = 6;
    int maxNumber = 10;

    void Members(JsonMembers& m) override {
        m("bricksCount", bricksCount);
        m("minValue", minValue);
        m("maxValue", maxValue);
        m("maxNumber", maxNumber);
    }
    // 0 marks an empty cell, so numbers start at 1; a line of new numbers must stay below the target
    // (every figure's lines sum to at most maxNumber − 1), and the board must hold a 1 × 3 figure turned.
    void Check() const;
};

GameEntry Make10GameEntry();  // "BoardMake10"

}  // namespace septet
