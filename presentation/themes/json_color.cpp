/*
 * Checks length and '#' first, then leaves the digits to Color::TryParseHex.
 */
#include "presentation/themes/json_color.h"

namespace septet {

bool ParseColorRgba(const std::string& text, Color& out) {
    if (text.size() != 9 || text[0] != '#') return false;
    return Color::TryParseHex(text, out);
}

}  // namespace septet
