// One game's booster bar as its preset authors it: which boosters, in bar order, and how many of each
// the player receives whenever the game begins a fresh board.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/json_record.h"

namespace septet {

struct BoosterPreset;

struct BoosterConfig : JsonRecord {
    // The booster preset's name: data/Boosters/<booster>.json. Booster item names are built from it.
    std::string booster;
    int startCount = 0;
    // The preset that booster names, resolved when the game presets are loaded (GamePresetsList::Load);
    // null in a record read on its own.
    std::shared_ptr<const BoosterPreset> preset;

    void Members(JsonMembers& m) override {
        m("booster", booster);
        m("startCount", startCount);
    }
};

struct BoosterConfigList : JsonRecord {
    std::vector<BoosterConfig> list;

    const std::vector<BoosterConfig>& BoosterConfigs() const { return list; }

    void Members(JsonMembers& m) override { m("list", list); }
};

}  // namespace septet
