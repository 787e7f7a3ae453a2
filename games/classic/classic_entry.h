// The classic and hexagonal games as the registry knows them: their board templates and own settings.
#pragma once

#include "framework/hub/game_registry.h"
#include "platform/json_record.h"

namespace septet {

// The settings both boards read from their preset's board object.
struct ClassicSettings : JsonRecord {
    int bricksToMerge = 4;
    int nextBricksCount = 3;

    void Members(JsonMembers& m) override {
        m("bricksToMerge", bricksToMerge);
        m("nextBricksCount", nextBricksCount);
    }
    // A group of one would merge every brick where it lands; the preview row needs room on screen.
    void Check() const;
};

GameEntry ClassicGameEntry();    // "ClassicBoard"
GameEntry HexagonalGameEntry();  // "HexagonalBoard"

}  // namespace septet
