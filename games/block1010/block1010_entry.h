// The 1010 game as the registry knows it: its board template and own settings.
#pragma once

#include "framework/hub/game_registry.h"
#include "platform/json_math.h"
#include "platform/json_record.h"

namespace septet {

struct Block1010Settings : JsonRecord {
    Coords bricksCount{10, 10};

    void Members(JsonMembers& m) override { m("bricksCount", bricksCount); }
    // Every shape must fit an empty board in every rotation, and the nine starting bricks need cells.
    void Check() const;
};

GameEntry Block1010GameEntry();  // "Board1010"

}  // namespace septet
