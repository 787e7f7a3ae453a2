/*
 * Loads booster presets from JSON and keeps the loaded ones for sharing. Load checks the name,
 * fills the record, looks at the raw JSON for members that must be present, and then checks the
 * ranges; the first fault throws with the file's path. Get puts a cache in front of it, so a
 * preset is read from disk once per world.
 */
#include "framework/boosters/booster_preset.h"

#include <stdexcept>

#include <nlohmann/json.hpp>

#include "platform/data_files.h"
#include "platform/world.h"

namespace septet {

std::string BoosterPreset::DataFile(const std::string& name) { return "Boosters/" + name + ".json"; }

BoosterPreset BoosterPreset::Load(const std::string& name) {
    // The name becomes part of a path, so it is checked before anything is opened.
    if (!IsPlainName(name))
        throw std::invalid_argument("Booster preset name \"" + name +
                                    "\" may hold only letters, digits, '_' and '-'");
    const std::string relative = DataFile(name);
    const std::string text = ReadDataFile(relative);
    auto fail = [&](const std::string& fault) { throw std::invalid_argument(DataPath(relative) + ": " + fault); };

    BoosterPreset preset;
    std::string error;
    if (!FromJson(text, preset, &error)) fail(error);
    // Set from the argument because the name is not among the JSON members; equality and the held
    // item's key depend on it.
    preset.name = name;

    // A preset without these would silently act as an undo booster with no look and no price.
    const nlohmann::json parsed = nlohmann::json::parse(text, nullptr, false);
    // The record alone cannot show whether a member was absent or merely equal to its default,
    // hence this look at the raw JSON. Title and CountToBuy are not required, as they fall back to
    // the name and to 1.
    for (const char* member : {"Type", "Icon", "Description", "Price"})
        if (!parsed.contains(member)) fail(std::string("member \"") + member + "\" is missing");
    const nlohmann::json& price = parsed["Price"];
    for (const char* member : {"type", "value"})
        if (!price.contains(member)) fail(std::string("member \"Price.") + member + "\" is missing");

    // An enum read from an int can hold a value with no enumerator, such as 7. The range test
    // relies on Undo being the lowest value and ClearVerticalLine the highest with no gaps, so a
    // new type at the end needs this bound and the message changed.
    const int type = (int)preset.type;
    if (type < (int)BoosterType::Undo || type > (int)BoosterType::ClearVerticalLine)
        fail("member \"Type\" is " + std::to_string(type) + ", not a booster type (0 to 6)");
    if (preset.icon.empty()) fail("member \"Icon\" is empty");
    const int priceType = (int)preset.price.type;
    if (priceType != (int)PriceType::Coins && priceType != (int)PriceType::Ads)
        fail("member \"Price.type\" is " + std::to_string(priceType) + ", not 0 (coins) or 1 (videos)");
    if (preset.price.value < 0) fail("member \"Price.value\" is negative");
    // OnBoosterPurchased grants this many boosters in a loop, so 0 would take the price and give
    // nothing.
    if (preset.countToBuy < 1) fail("member \"CountToBuy\" is " + std::to_string(preset.countToBuy) + ", below 1");
    return preset;
}

std::shared_ptr<const BoosterPreset> BoosterPresets::Get(const std::string& name) {
    auto& presets = World::Get().Service<BoosterPresets>().presets_;
    auto it = presets.find(name);
    if (it != presets.end()) return it->second;
    // Load throws before the insertion, so a faulty preset is not remembered and the next Get
    // reads the file again.
    auto preset = std::make_shared<const BoosterPreset>(BoosterPreset::Load(name));
    presets.emplace(name, preset);
    return preset;
}

}  // namespace septet
