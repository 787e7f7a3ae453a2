// The falling bricks game as the registry knows it.
#pragma once

#include "framework/hub/game_registry.h"
#include "platform/json_record.h"

namespace septet {

// The settings the board reads from its preset's board object beyond the common ones.
struct FallingSettings : JsonRecord {
    float speed = 1.5f;
    float fallSpeed = 25;

    void Members(JsonMembers& m) override {
        m("speed", speed);
        m("fallSpeed", fallSpeed);
    }
    // The brick must move, a drop must be faster than the descent, and at most one step is taken a frame.
    void Check() const;
};

GameEntry FallingGameEntry();  // "FallingBoard"

}  // namespace septet
