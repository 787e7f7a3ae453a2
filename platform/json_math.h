// JSON forms of the math types: {"x":1,"y":2} for coordinates and vectors.
#pragma once

#include <string>

#include "platform/json_record.h"
#include "platform/math.h"

namespace septet {

namespace json_detail {
// Changes only the coordinates present in j. One may already be changed when this returns false,
// so callers pass local copies.
bool ReadXY(const nlohmann::json& j, double& x, double& y, bool integers);
}

// Reading {"x":5} over (1, 2) gives (5, 2), since the locals start from the current value. A
// fractional number is refused, and v then stays as it was.
template <>
struct JsonCodec<Coords> {
    static void Write(std::string& out, const Coords& v) {
        out += "{\"x\":";
        WriteInt(out, v.x);
        out += ",\"y\":";
        WriteInt(out, v.y);
        out += '}';
    }
    static bool Read(const nlohmann::json& j, Coords& v) {
        double x = v.x, y = v.y;
        if (!json_detail::ReadXY(j, x, y, true)) return false;
        v = {(int)x, (int)y};
        return true;
    }

private:
    static void WriteInt(std::string& out, int v) { json_detail::WriteInt(out, v); }
};

// Reads through double and narrows to float at the end; whole numbers are accepted too.
template <>
struct JsonCodec<Vec2> {
    static void Write(std::string& out, const Vec2& v) {
        out += "{\"x\":";
        json_detail::WriteFloat(out, v.x);
        out += ",\"y\":";
        json_detail::WriteFloat(out, v.y);
        out += '}';
    }
    static bool Read(const nlohmann::json& j, Vec2& v) {
        double x = v.x, y = v.y;
        if (!json_detail::ReadXY(j, x, y, false)) return false;
        v = {(float)x, (float)y};
        return true;
    }
};

}  // namespace septet
