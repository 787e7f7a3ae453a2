/*
 * Turns a theme collection's JSON text into checked ThemePreset objects, or throws
 * std::invalid_argument naming the source, the theme and the fault. LoadThemesCollectionFile reads
 * the text and hands it to ParseThemesCollection, which takes each theme through colour checks,
 * the generic reader, the required members and the value checks before keeping it. The first fault
 * ends the load, so a caller gets a whole collection or none. The lookups by index clamp instead
 * of failing.
 */
#include "presentation/themes/theme_preset.h"

#include <algorithm>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "platform/data_files.h"

namespace septet {

namespace {

using nlohmann::json;

const char* const kColorTables[] = {"labelColors", "spriteColors", "buttonColors"};
const char* const kColors[] = {"emptyColor", "fieldColor", "text", "backgroundColor"};

[[noreturn]] void Fail(const std::string& source, const std::string& fault) {
    throw std::invalid_argument(source + ": " + fault);
}

// Keeps a quoted value to 40 characters in a message: a longer dump is cut to 37 plus three dots.
std::string Shown(const json& value) {
    std::string text = value.dump();
    if (text.size() > 40) text = text.substr(0, 37) + "...";
    return text;
}

bool IsColor(const json& value) {
    Color c;
    return value.is_string() && ParseColorRgba(value.get<std::string>(), c);
}

// The first colour of a theme object that is not "#RRGGBBAA", described; empty when all are fine. The
// generic reader only says which member failed, and a colour table is where authors slip.
std::string ColorFault(const json& theme) {
    for (const char* table : kColorTables) {
        auto it = theme.find(table);
        // An absent table passes here; the required-member loop in ParseThemesCollection reports
        // it.
        if (it == theme.end()) continue;
        if (!it->is_array()) return std::string("\"") + table + "\" is not an array of colours";
        for (size_t i = 0; i < it->size(); ++i)
            if (!IsColor((*it)[i]))
                return std::string(table) + "[" + std::to_string(i) + "] is " + Shown((*it)[i]) +
                       ", not a \"#RRGGBBAA\" colour";
    }
    for (const char* name : kColors) {
        auto it = theme.find(name);
        if (it != theme.end() && !IsColor(*it))
            return std::string("\"") + name + "\" is " + Shown(*it) + ", not a \"#RRGGBBAA\" colour";
    }
    return {};
}

// Gives, for example, themes[2] ("Dark"), or just themes[2] when there is no usable name. It runs
// before the item is known to be an object, hence the is_object tests.
std::string ThemePlace(size_t index, const json& theme) {
    std::string place = "themes[" + std::to_string(index) + "]";
    auto name = theme.is_object() ? theme.find("name") : theme.end();
    if (theme.is_object() && name != theme.end() && name->is_string())
        place += " (\"" + name->get<std::string>() + "\")";
    return place;
}

// Judges values once all required members are known to be present. An empty name is refused
// because purchases and the stored theme are looked up by name.
void Check(const ThemePreset& theme, const std::string& place, const std::string& source) {
    if (theme.name.empty()) Fail(source, place + " has no name");
    if (theme.price.type != PriceType::Coins && theme.price.type != PriceType::Ads)
        Fail(source, place + ": price type " + std::to_string((int)theme.price.type) + " is neither 0 (coins) nor 1 (videos)");
    if (theme.price.value < 0) Fail(source, place + ": price value is negative");
    if (theme.label.labelType != LabelType::Text && theme.label.labelType != LabelType::Sprite)
        Fail(source, place + ": labelType " + std::to_string((int)theme.label.labelType) + " is neither 0 (text) nor 1 (sprite)");
    if (theme.label.labelType == LabelType::Sprite && theme.label.collection.sprites.empty())
        Fail(source, place + " draws numbers as pictures but its label collection has no sprites");
    if (theme.labelColors.empty()) Fail(source, place + ": \"labelColors\" is empty");
    if (theme.spriteColors.empty()) Fail(source, place + ": \"spriteColors\" is empty");
    if (theme.buttonColors.empty()) Fail(source, place + ": \"buttonColors\" is empty");
}

}  // namespace

std::string SpritesCollection::GetSprite(int index) const {
    if (sprites.empty()) return {};
    return sprites[(size_t)std::clamp(index, 0, (int)sprites.size() - 1)];
}

// With three colours, index -1 gives the first and index 7 the last, so a short table serves any
// index. White covers a preset whose table was never filled.
Color ThemePreset::At(const std::vector<Color>& table, int index) {
    if (table.empty()) return Color::White();
    return table[(size_t)std::clamp(index, 0, (int)table.size() - 1)];
}

// The id goes into the path as it stands; ThemeController tests it with IsPlainName before looking
// for the file.
std::string ThemesCollectionPath(const std::string& gameId) { return "Themes/ThemesCollection" + gameId + ".json"; }

ThemesCollection ParseThemesCollection(const std::string& text, const std::string& source) {
    // With exceptions off, bad text yields a discarded value, which the next line turns into the
    // same exception type as every other fault.
    json root = json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (root.is_discarded()) Fail(source, "the text is not valid JSON");
    if (!root.is_object()) Fail(source, "the text is not a JSON object");
    auto themes = root.find("themes");
    if (themes == root.end() || !themes->is_array()) Fail(source, "\"themes\" is missing or not an array");
    if (themes->empty()) Fail(source, "\"themes\" holds no theme");
    if ((int)themes->size() > ThemesCollection::kMaxThemes)
        Fail(source, "\"themes\" holds " + std::to_string(themes->size()) + " themes, more than the " +
                         std::to_string(ThemesCollection::kMaxThemes) + " a picker shows");

    ThemesCollection collection;
    for (size_t i = 0; i < themes->size(); ++i) {
        const json& item = (*themes)[i];
        std::string place = ThemePlace(i, item);
        if (!item.is_object()) Fail(source, place + " is not an object");
        // Must come before ApplyJson, whose error would otherwise be reported first, without the
        // index of the bad colour.
        std::string colorFault = ColorFault(item);
        if (!colorFault.empty()) Fail(source, place + ": " + colorFault);
        ThemePreset theme;
        std::string error;
        if (!ApplyJson(item, theme, &error)) Fail(source, place + ": " + error);
        // Looks in the JSON, not in the filled theme, where a member left out could not be told
        // from one holding its default.
        for (const char* required : {"name", "labelColors", "spriteColors", "buttonColors", "emptyColor",
                                     "fieldColor", "text", "backgroundColor"})
            if (!item.contains(required)) Fail(source, place + " has no \"" + required + "\"");
        Check(theme, place, source);
        for (const ThemePreset& earlier : collection.themes)
            if (earlier.name == theme.name) Fail(source, place + " repeats the name \"" + theme.name + "\"");
        collection.themes.push_back(theme);
    }
    // ThemeController and ThemePanel both fall back to the first theme, so it must be usable
    // without a purchase. front() is valid here: an empty array was refused above, and each pass
    // of the loop adds a theme or throws.
    if (!collection.themes.front().IsFree())
        Fail(source, "the first theme \"" + collection.themes.front().name + "\" has a price; it must be free");
    return collection;
}

ThemesCollection LoadThemesCollectionFile(const std::string& path) {
    std::string text;
    switch (ReadWholeFile(path, text)) {
    case FileRead::CannotOpen: Fail(path, "the file cannot be opened"); break;
    case FileRead::CannotRead: Fail(path, "the file cannot be read"); break;
    case FileRead::Ok: break;
    }
    return ParseThemesCollection(text, path);
}

}  // namespace septet
