/*
 * Saves and loads records through one pass over their members. A JsonMembers is pointed at either
 * an output string or a parsed object, and the record's Members() then calls it for each member.
 * Loading comes in two forms: ApplyJson fails the record on a member of the wrong shape, while
 * ReadStoredJson notes it and goes on. The json_detail functions handle single values and report a
 * wrong shape by returning false.
 */
#include "platform/json_record.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include <nlohmann/json.hpp>

namespace septet {

// The caller must append the value next. The comma goes before each member except the first, so no
// trailing one has to be removed.
std::string& JsonMembers::BeginMember(const char* name) {
    if (!first_) *out_ += ',';
    first_ = false;
    json_detail::WriteString(*out_, name);
    *out_ += ':';
    return *out_;
}

// Null means the member is absent and keeps its value. The pointer leads into the parsed document
// and is valid only while that lives.
const nlohmann::json* JsonMembers::FindMember(const char* name) const {
    auto it = in_->find(name);
    return it == in_->end() ? nullptr : &*it;
}

std::string ToJson(const JsonRecord& record) {
    std::string out;
    json_detail::WriteRecord(out, record);
    return out;
}

// Keys the record does not list are never looked up, so they are ignored. After the first bad
// member the rest are skipped, and the error names that first one.
bool ApplyJson(const nlohmann::json& object, JsonRecord& record, std::string* error) {
    if (!object.is_object()) {
        if (error) *error = "the text is not a JSON object";
        return false;
    }
    JsonMembers m;
    m.in_ = &object;
    record.Members(m);
    if (!m.error_.empty()) {
        if (error) *error = m.error_;
        return false;
    }
    return true;
}

bool FromJson(const std::string& text, JsonRecord& record, std::string* error) {
    nlohmann::json parsed = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
    // With exceptions off, a failed parse comes back as a discarded value.
    if (parsed.is_discarded()) {
        if (error) *error = "the text is not valid JSON";
        return false;
    }
    return ApplyJson(parsed, record, error);
}

bool ReadStoredJson(const std::string& text, JsonRecord& record, std::string* error,
                    std::vector<std::string>* dropped) {
    nlohmann::json parsed = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (parsed.is_discarded()) {
        if (error) *error = "the text is not valid JSON";
        return false;
    }
    if (!parsed.is_object()) {
        if (error) *error = "the text is not a JSON object";
        return false;
    }
    std::vector<std::string> ignored;
    JsonMembers m;
    m.in_ = &parsed;
    // A non-null list is what switches JsonMembers to tolerant reading, so a local one stands in
    // when the caller wants no names.
    m.dropped_ = dropped ? dropped : &ignored;
    record.Members(m);
    return true;
}

namespace json_detail {

void WriteRecord(std::string& out, const JsonRecord& record) {
    out += '{';
    // Each nested record gets its own JsonMembers, so its comma state starts afresh.
    JsonMembers m;
    m.out_ = &out;
    // Members() only reads when writing; the record type lists members through non-const references.
    const_cast<JsonRecord&>(record).Members(m);
    out += '}';
}

void WriteInt(std::string& out, long long v) {
    // A digit loop: snprintf dominated the cost of saving a state with many undo snapshots.
    char buf[24];
    // FormatInt fills backwards from the end: -42 is stored as 2, 4, then the sign. The longest
    // value takes 20 characters.
    char* end = buf + sizeof buf;
    char* p = FormatInt(end, v);
    out.append(p, (size_t)(end - p));
}

void WriteFloat(std::string& out, double v) {
    if (!std::isfinite(v)) {  // JSON has no infinities; a broken value must not make the record unreadable
        out += '0';
        return;
    }
    // Shortest text that reads back to the same single-precision value.
    char buf[40];
    // 12.5 is tried as "1e+01" and "12" before "12.5" matches; 100 stops at once as "1e+02", which
    // is valid JSON.
    for (int precision = 1; precision <= 17; ++precision) {
        std::snprintf(buf, sizeof buf, "%.*g", precision, v);
        if ((float)std::strtod(buf, nullptr) == (float)v) break;
    }
    out += buf;
}

void WriteString(std::string& out, const std::string& v) {
    out += '"';
    // Unsigned, so bytes from 0x80 up do not compare as below 0x20 and UTF-8 text passes through
    // unchanged.
    for (unsigned char ch : v) {
        switch (ch) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            case '\b': out += "\\b"; break;
            case '\f': out += "\\f"; break;
            default:
                if (ch < 0x20) {
                    char buf[8];
                    std::snprintf(buf, sizeof buf, "\\u%04x", ch);
                    out += buf;
                } else {
                    out += (char)ch;
                }
        }
    }
    out += '"';
}

// Leaves out untouched on failure. The parser stores non-negative integers as unsigned, so that
// branch checks against max before the cast, where a huge value could turn negative. 3.0 counts as
// a float and is refused.
bool ReadInt(const nlohmann::json& j, long long min, long long max, long long& out) {
    if (j.is_number_integer()) {
        if (j.is_number_unsigned()) {
            auto u = j.get<unsigned long long>();
            if (u > (unsigned long long)max) return false;
            out = (long long)u;
            return true;
        }
        auto s = j.get<long long>();
        if (s < min || s > max) return false;
        out = s;
        return true;
    }
    return false;
}

// Accepts integers as well as fractions.
bool ReadFloat(const nlohmann::json& j, double& out) {
    if (!j.is_number()) return false;
    out = j.get<double>();
    return std::isfinite(out);
}

bool ReadBool(const nlohmann::json& j, bool& out) {
    if (!j.is_boolean()) return false;
    out = j.get<bool>();
    return true;
}

bool ReadString(const nlohmann::json& j, std::string& out) {
    // A none string is written as "", and some writers write null for it.
    if (j.is_null()) {
        out.clear();
        return true;
    }
    if (!j.is_string()) return false;
    out = j.get<std::string>();
    return true;
}

// These wrappers let the templates in the header work with the JSON type only forward-declared.
// ArraySize and ArrayAt expect an array, and the index must be below its size.
bool IsArray(const nlohmann::json& j) { return j.is_array(); }
size_t ArraySize(const nlohmann::json& j) { return j.size(); }
const nlohmann::json& ArrayAt(const nlohmann::json& j, size_t i) { return j[i]; }
bool IsObject(const nlohmann::json& j) { return j.is_object(); }

}  // namespace json_detail
}  // namespace septet

namespace septet::json_detail {

// A missing key keeps the caller's value, and other keys are ignored. Integer coordinates must lie
// within -1000000 to 1000000, both included.
bool ReadXY(const nlohmann::json& j, double& x, double& y, bool integers) {
    if (!j.is_object()) return false;
    for (const char* key : {"x", "y"}) {
        auto it = j.find(key);
        if (it == j.end()) continue;
        double& target = key[0] == 'x' ? x : y;
        if (integers) {
            long long v = 0;
            if (!ReadInt(*it, -1000000, 1000000, v)) return false;
            target = (double)v;
        } else if (!ReadFloat(*it, target)) {
            return false;
        }
    }
    return true;
}

}  // namespace septet::json_detail
