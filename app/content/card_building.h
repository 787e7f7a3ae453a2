// The pieces the panels over the board are built from: the card, its close control and its primary
// button.
#pragma once

#include <cstdint>
#include <string>

#include "app/content/layout.h"
#include "platform/math.h"
#include "platform/view.h"
#include "platform/widgets.h"

namespace septet::content {

inline constexpr Color kScrim{0, 0, 0, 0.55f};
inline constexpr Color kShadow{0, 0, 0, 0.28f};
inline constexpr Color kBuyGreen{0.20f, 0.66f, 0.33f, 1};
inline constexpr Color kVideoBlue{0.16f, 0.47f, 0.85f, 1};
inline constexpr float kCardPadding = 60;
inline constexpr float kCardContentWidth = kPanelWidth - 2 * kCardPadding;

// A panel over the whole screen: its root, the Content view the panel shows and hides, and first in the
// content a scrim of the given colour that closes the panel when tapped.
struct PanelFrame {
    View* root = nullptr;
    View* content = nullptr;
    Button* scrim = nullptr;
};
PanelFrame BuildPanelFrame(View& parent, const std::string& name, Color scrim);

View* Child(View& parent, const std::string& name, Vec2 size);
// A child of a card placed by its centre's distance from the card's top.
View* FromCardTop(View& card, const std::string& name, float centreFromTop, Vec2 size);
// A card of the panel width: a soft shadow, then the surface in the theme's background colour. The
// card's content goes on the returned view after both, so it draws over them. Its view is named
// kCardName, by which the keyboard focus finds the card a control is on.
inline constexpr const char* kCardName = "Card";
View* Card(View& parent, float height);
// A round close control of the touch-target size in the card's top-right corner.
Button* CloseButton(View& card, const std::string& name);
// A pill of the primary height, kCardContentWidth wide, with a glyph and a label in white.
Button* PrimaryButton(View& card, const std::string& name, float centreFromTop, Color fill, uint32_t glyph,
                      const std::string& label);

}  // namespace septet::content
