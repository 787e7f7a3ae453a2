// Small steps that the content's templates share when they build views.
#pragma once

#include <string>

#include "platform/view.h"
#include "platform/widgets.h"
#include "presentation/themes/theme_widgets.h"

namespace septet::content {

inline Image* AddImage(View& v, const std::string& sprite, bool raycast) {
    auto* image = v.Add<Image>();
    image->sprite = sprite;
    image->raycastTarget = raycast;
    return image;
}

// Paints the view's graphic with one colour of the current theme.
inline void Theme(View& v, SetThemeColor::ColorType type, int index = 0) {
    auto* c = v.Add<SetThemeColor>();
    c->colorType = type;
    c->index = index;
}

// Text of the given size in the theme's text colour.
inline Text* AddText(View& v, float size, TextAlign alignment = TextAlign::Center, bool bold = true) {
    auto* text = v.Add<Text>();
    text->fontSize = size;
    text->alignment = alignment;
    text->bold = bold;
    Theme(v, SetThemeColor::ColorType::Text);
    return text;
}

}  // namespace septet::content
