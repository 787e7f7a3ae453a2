// JSON form of a colour in authored data: the string "#RRGGBBAA".
#pragma once

#include <string>

#include "platform/json_record.h"
#include "platform/math.h"

namespace septet {

// True only for '#' followed by exactly eight hexadecimal digits. Authored data always names the alpha,
// so a colour that silently became opaque or lost its '#' is caught at load.
bool ParseColorRgba(const std::string& text, Color& out);

template <>
struct JsonCodec<Color> {
    static void Write(std::string& out, const Color& v) { json_detail::WriteString(out, v.ToHex()); }
    static bool Read(const nlohmann::json& j, Color& v) {
        std::string text;
        if (!json_detail::ReadString(j, text)) return false;
        return ParseColorRgba(text, v);
    }
};

}  // namespace septet
