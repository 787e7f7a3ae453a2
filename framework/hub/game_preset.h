// The games as authored in data/GamePresetsList.json, in paging order. A preset's name is its game id:
// the key of its state in the settings store, the prefix of its booster items and the suffix of its
// theme collection.
#pragma once

#include <string>
#include <vector>

#include "economy/price.h"
#include "framework/board/board_settings.h"
#include "framework/hub/booster_config.h"
#include "framework/lastchance/last_chance.h"
#include "platform/json_record.h"

namespace septet {

struct GamePreset : JsonRecord {
    std::string name;
    // A value below 1 makes the game free.
    Price price;
    // The board template and its settings.
    BoardSettings board;
    septet::LastChance lastChance;
    // Whether the booster bar sells boosters the player does not hold.
    bool canBuyBoosters = true;
    BoosterConfigList boosterConfigList;

    const std::vector<BoosterConfig>& BoosterConfigs() const { return boosterConfigList.list; }
    bool IsFree() const { return price.value < 1; }

    void Members(JsonMembers& m) override {
        m("name", name);
        m("price", price);
        m("board", board);
        m("lastChance", lastChance);
        m("canBuyBoosters", canBuyBoosters);
        m("boosterConfigList", boosterConfigList);
    }
};

struct GamePresetsList : JsonRecord {
    static constexpr const char* kDataFile = "GamePresetsList.json";

    std::vector<GamePreset> presets;

    // Index of the first preset with that name, or -1.
    int IndexOf(const std::string& name) const;

    // Reads and checks the list, and resolves every booster of every bar to its preset. Stops with
    // std::invalid_argument("<path>: <fault>") when the file cannot be read or has the wrong shape, and
    // when it holds no preset; a preset name or booster name that is empty or not made of letters,
    // digits, '_' and '-' (names become store keys, item names and parts of file paths); a repeated
    // preset name; a board without a template, or with one the running world does not know; a negative
    // start count; or a booster listed twice in one bar. A booster preset or a game's theme collection
    // that cannot be read stops it with that file's own message.
    static GamePresetsList Load(const std::string& relative = kDataFile);

    void Members(JsonMembers& m) override { m("presets", presets); }
};

}  // namespace septet
