// Theme records: the colours and pictures of a whole screen, and a game's collection of them.
#pragma once

#include <string>
#include <vector>

#include "economy/price.h"
#include "platform/json_record.h"
#include "platform/math.h"
#include "presentation/themes/json_color.h"

namespace septet {

enum class LabelType { Text = 0, Sprite = 1 };

// Pictures by index: sprite names an Image understands ("circle", "icon:f005", ...).
struct SpritesCollection : JsonRecord {
    std::vector<std::string> sprites;

    // Clamped into the list; empty for an empty list.
    std::string GetSprite(int index) const;

    void Members(JsonMembers& m) override { m("sprites", sprites); }
};

// How brick numbers are drawn: as text, or as the collection's picture at the brick's colour index.
struct Label : JsonRecord {
    LabelType labelType = LabelType::Text;
    SpritesCollection collection;

    void Members(JsonMembers& m) override {
        m("labelType", labelType);
        m("collection", collection);
    }
};

// One theme. Its name is its id: the purchase item and the value stored as a game's themeId.
class ThemePreset : public JsonRecord {
public:
    std::string name;
    Price price;
    Label label;
    std::vector<Color> labelColors;   // number colour per colour index
    std::vector<Color> spriteColors;  // brick body colour per colour index; ring colours
    std::vector<Color> buttonColors;  // button colours; the sample bricks of a picker tile
    Color emptyColor;
    Color fieldColor;
    Color text;
    Color backgroundColor;
    std::string backgroundSprite;

    // Lookups clamp the index into the table. A loaded theme has at least one colour in each table; an
    // empty one gives white.
    Color LabelColor(int index) const { return At(labelColors, index); }
    Color SpriteColor(int index) const { return At(spriteColors, index); }
    Color ButtonColor(int index) const { return At(buttonColors, index); }
    // The picture of a number for Sprite labels.
    std::string LabelSprite(int index) const { return label.collection.GetSprite(index); }
    bool IsFree() const { return price.value <= 0; }

    void Members(JsonMembers& m) override {
        m("name", name);
        m("price", price);
        m("label", label);
        m("labelColors", labelColors);
        m("spriteColors", spriteColors);
        m("buttonColors", buttonColors);
        m("emptyColor", emptyColor);
        m("fieldColor", fieldColor);
        m("text", text);
        m("backgroundColor", backgroundColor);
        m("backgroundSprite", backgroundSprite);
    }

private:
    static Color At(const std::vector<Color>& table, int index);
};

// A game's themes in display order: at least one (the first is free), at most the picker's 8 tiles.
struct ThemesCollection : JsonRecord {
    static constexpr int kMaxThemes = 8;
    std::vector<ThemePreset> themes;

    void Members(JsonMembers& m) override { m("themes", themes); }
};

// The resource path of a game's collection, relative to the data root.
std::string ThemesCollectionPath(const std::string& gameId);

// Reads and checks a collection. Throws std::invalid_argument naming `source` and the fault when the
// text is not JSON, has the wrong shape, holds a colour that is not "#RRGGBBAA", has no theme or more
// than kMaxThemes, an unnamed or repeated theme, an empty colour table, a first theme with a price, or
// a picture label without pictures.
ThemesCollection ParseThemesCollection(const std::string& text, const std::string& source);
// The same for a file; a file that cannot be read is reported the same way.
ThemesCollection LoadThemesCollectionFile(const std::string& path);

}  // namespace septet
