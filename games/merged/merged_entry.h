// The merged game as the registry knows it: its board template and own settings.
#pragma once

#include "framework/hub/game_registry.h"
#include "platform/json_record.h"

namespace septet {

struct MergedSettings : JsonRecord {
    int bricksToMerge = 3;
    int nextBrickMaxCount = 2;

    void Members(JsonMembers& m) override {
        m("bricksToMerge", bricksToMerge);
        m("nextBrickMaxCount", nextBrickMaxCount);
    }
    // A group of one would merge every brick where it lands; the fit test knows pieces of one and two
    // bricks only.
    void Check() const;
};

GameEntry MergedGameEntry();  // "MergedBoard"

}  // namespace septet
