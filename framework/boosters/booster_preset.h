// A booster as authored in data/Boosters/<name>.json: what it does, how it looks in the bar and the
// purchase panel, and what one purchase costs and gives.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "economy/price.h"
#include "framework/boosters/booster_type.h"
#include "platform/json_record.h"

namespace septet {

struct BoosterPreset : JsonRecord {
    // The data asset's name, taken from its file name. It identifies the booster: held boosters are
    // the progress record's items "<game id><name>".
    std::string name;

    // Members of the file.
    BoosterType type = BoosterType::Undo;
    // Sprite of the button and the panel, an icon glyph in the form "icon:<hex code point>".
    std::string icon;
    // Heading of the purchase panel; the name when the file has none.
    std::string title;
    // Text of the purchase panel.
    std::string description;
    // Price of one purchase.
    Price price;
    // Boosters received per purchase.
    int countToBuy = 1;

    BoosterType Type() const { return type; }
    int CountToBuy() const { return countToBuy; }
    const std::string& Title() const { return title.empty() ? name : title; }

    // Presets are the same booster when their names are equal.
    bool operator==(const BoosterPreset& other) const { return name == other.name; }
    bool operator!=(const BoosterPreset& other) const { return !(*this == other); }

    void Members(JsonMembers& m) override {
        m("Type", type);
        m("Icon", icon);
        m("Title", title);
        m("Description", description);
        m("Price", price);
        m("CountToBuy", countToBuy);
    }

    // The relative data path of a preset: "Boosters/<name>.json".
    static std::string DataFile(const std::string& name);

    // Reads and checks data/Boosters/<name>.json. A name that cannot be a file name (only letters,
    // digits, '_' and '-'), a file that is missing or not JSON, a member of the wrong type, a missing
    // Type, Icon, Description or Price, a Type or price type outside the enumeration, a negative price
    // or a CountToBuy below 1 throws std::invalid_argument("<path>: <fault>").
    static BoosterPreset Load(const std::string& name);
};

// The presets read so far in this world, each read once; the hub and the boosters share them.
class BoosterPresets {
public:
    // BoosterPreset::Load on first use of the name, with its errors.
    static std::shared_ptr<const BoosterPreset> Get(const std::string& name);

private:
    std::map<std::string, std::shared_ptr<const BoosterPreset>> presets_;
};

}  // namespace septet
