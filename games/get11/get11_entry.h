// The Get 11 game as the registry knows it.
#pragma once

#include "framework/hub/game_registry.h"
#include "platform/json_record.h"

namespace septet {

// The settings the board reads from its preset's board object beyond the common ones.
struct Get11Settings : JsonRecord {
    float refillDuration = 0.3f;

    void Members(JsonMembers& m) override { m("refillDuration", refillDuration); }
    // A refill must arrive, and quickly enough that the board never seems stuck.
    void Check() const;
};

GameEntry Get11GameEntry();  // "Get11Board"

}  // namespace septet
