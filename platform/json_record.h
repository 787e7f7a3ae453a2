// Persisted records: each declares its members once, in order, base members first. One generic writer
// gives the compact text; one generic reader applies the members present over a new record.
#pragma once

#include <limits>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace septet {

class JsonMembers;
class JsonRecord;
namespace json_detail {
void WriteRecord(std::string& out, const JsonRecord& record);
}

class JsonRecord {
public:
    virtual ~JsonRecord() = default;
    // Lists every persisted member with m("name", member). A subclass calls its base first.
    virtual void Members(JsonMembers& m) = 0;
};

// How one member type is written and read. Reading returns false when the JSON value has the wrong
// shape for the member.
template <class T, class Enable = void>
struct JsonCodec;

class JsonMembers {
public:
    bool writing() const { return out_ != nullptr; }

    template <class T>
    void operator()(const char* name, T& member);

    // Set once a member had the wrong shape; the record as a whole is then unusable.
    const std::string& error() const { return error_; }

private:
    friend void json_detail::WriteRecord(std::string& out, const JsonRecord& record);
    friend bool ApplyJson(const nlohmann::json& object, JsonRecord& record, std::string* error);
    friend bool ReadStoredJson(const std::string& text, JsonRecord& record, std::string* error,
                               std::vector<std::string>* dropped);
    template <class T, class E>
    friend struct JsonCodec;

    // Writes the separator and the quoted key; returns the output.
    std::string& BeginMember(const char* name);
    const nlohmann::json* FindMember(const char* name) const;

    template <class T>
    void ReadTolerantly(const char* name, const nlohmann::json& value, T& member);

    std::string* out_ = nullptr;
    bool first_ = true;
    const nlohmann::json* in_ = nullptr;
    std::string error_;
    // Set when reading stored data: bad members are dropped and listed here instead of failing the record.
    std::vector<std::string>* dropped_ = nullptr;
};

// Compact JSON text of a record, members in declaration order.
std::string ToJson(const JsonRecord& record);

// Parses text and applies its members over `record`. Returns false with a message when the text is not
// JSON, is not an object, or a member has the wrong shape; `record` may then be partly changed, so callers
// read into a new record and drop it on failure.
bool FromJson(const std::string& text, JsonRecord& record, std::string* error = nullptr);
bool ApplyJson(const nlohmann::json& object, JsonRecord& record, std::string* error = nullptr);

// Reads a stored record, keeping what can be read. False (with a message) only when the text is not JSON
// or not an object. A member of the wrong shape keeps its new-record value and is named in `dropped`; in
// a list of strings or records only the elements of the wrong shape are left out (named "list[index]"),
// since their positions carry no meaning. Lists of numbers (boards) are kept or dropped whole.
bool ReadStoredJson(const std::string& text, JsonRecord& record, std::string* error,
                    std::vector<std::string>* dropped);

// Reads a new T from text; null when the text cannot be read as a T.
template <class T>
std::unique_ptr<T> ParseJson(const std::string& text, std::string* error = nullptr) {
    auto record = std::make_unique<T>();
    if (!FromJson(text, *record, error)) return nullptr;
    return record;
}

namespace json_detail {
// Appends the compact text of a record; ToJson without the temporary string, for nested records.
void WriteRecord(std::string& out, const JsonRecord& record);
void WriteInt(std::string& out, long long v);

// Writes v's digits ending just before `end`; returns where they begin. `end` needs 20 free chars before it.
inline char* FormatInt(char* end, long long v) {
    char* p = end;
    unsigned long long u = v < 0 ? 0ULL - (unsigned long long)v : (unsigned long long)v;
    do {
        *--p = (char)('0' + u % 10);
        u /= 10;
    } while (u);
    if (v < 0) *--p = '-';
    return p;
}

// An array of integers, formatted through a buffer on the stack: appending to the text one character
// at a time was most of the cost of saving a long undo history.
template <class T>
void WriteIntArray(std::string& out, const std::vector<T>& v) {
    constexpr size_t kSize = 512, kRoom = 24;
    char buf[kSize];
    size_t used = 0;
    buf[used++] = '[';
    for (size_t i = 0; i < v.size(); ++i) {
        if (used + kRoom > kSize) {
            out.append(buf, used);
            used = 0;
        }
        if (i) buf[used++] = ',';
        long long x = (long long)v[i];
        if (x >= 0 && x < 10) {
            buf[used++] = (char)('0' + x);  // most cells of a board
            continue;
        }
        char digits[kRoom];
        char* end = digits + kRoom;
        char* begin = FormatInt(end, x);
        while (begin < end) buf[used++] = *begin++;
    }
    buf[used++] = ']';
    out.append(buf, used);
}

void WriteFloat(std::string& out, double v);
void WriteString(std::string& out, const std::string& v);
bool ReadInt(const nlohmann::json& j, long long min, long long max, long long& out);
bool ReadFloat(const nlohmann::json& j, double& out);
bool ReadBool(const nlohmann::json& j, bool& out);
bool ReadString(const nlohmann::json& j, std::string& out);
bool IsArray(const nlohmann::json& j);
size_t ArraySize(const nlohmann::json& j);
const nlohmann::json& ArrayAt(const nlohmann::json& j, size_t i);
bool IsObject(const nlohmann::json& j);
}  // namespace json_detail

template <>
struct JsonCodec<bool> {
    static void Write(std::string& out, const bool& v) { out += v ? "true" : "false"; }
    static bool Read(const nlohmann::json& j, bool& v) { return json_detail::ReadBool(j, v); }
};

template <class T>
struct JsonCodec<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
    static void Write(std::string& out, const T& v) { json_detail::WriteInt(out, (long long)v); }
    static bool Read(const nlohmann::json& j, T& v) {
        long long x = 0;
        if (!json_detail::ReadInt(j, (long long)std::numeric_limits<T>::min(),
                                  (long long)std::numeric_limits<T>::max(), x))
            return false;
        v = (T)x;
        return true;
    }
};

// Enumerations are stored as their integer values.
template <class T>
struct JsonCodec<T, std::enable_if_t<std::is_enum_v<T>>> {
    using U = std::underlying_type_t<T>;
    static void Write(std::string& out, const T& v) { json_detail::WriteInt(out, (long long)(U)v); }
    static bool Read(const nlohmann::json& j, T& v) {
        U x{};
        if (!JsonCodec<U>::Read(j, x)) return false;
        v = (T)x;
        return true;
    }
};

template <class T>
struct JsonCodec<T, std::enable_if_t<std::is_floating_point_v<T>>> {
    static void Write(std::string& out, const T& v) { json_detail::WriteFloat(out, (double)v); }
    static bool Read(const nlohmann::json& j, T& v) {
        double x = 0;
        if (!json_detail::ReadFloat(j, x)) return false;
        v = (T)x;
        return true;
    }
};

template <>
struct JsonCodec<std::string> {
    static void Write(std::string& out, const std::string& v) { json_detail::WriteString(out, v); }
    static bool Read(const nlohmann::json& j, std::string& v) { return json_detail::ReadString(j, v); }
};

template <class T>
struct JsonCodec<T, std::enable_if_t<std::is_base_of_v<JsonRecord, T>>> {
    static void Write(std::string& out, const T& v) { json_detail::WriteRecord(out, v); }
    static bool Read(const nlohmann::json& j, T& v) {
        if (!json_detail::IsObject(j)) return false;
        T read{};
        if (!ApplyJson(j, read, nullptr)) return false;
        v = std::move(read);
        return true;
    }
};

template <class T>
struct JsonCodec<std::vector<T>> {
    static void Write(std::string& out, const std::vector<T>& v) {
        if constexpr (std::is_integral_v<T> && !std::is_same_v<T, bool>) {
            json_detail::WriteIntArray(out, v);
            return;
        }
        out += '[';
        for (size_t i = 0; i < v.size(); ++i) {
            if (i) out += ',';
            JsonCodec<T>::Write(out, v[i]);
        }
        out += ']';
    }
    static bool Read(const nlohmann::json& j, std::vector<T>& v) {
        if (!json_detail::IsArray(j)) return false;
        std::vector<T> items(json_detail::ArraySize(j));
        for (size_t i = 0; i < items.size(); ++i)
            if (!JsonCodec<T>::Read(json_detail::ArrayAt(j, i), items[i])) return false;
        v = std::move(items);
        return true;
    }
};

template <class T>
void JsonMembers::operator()(const char* name, T& member) {
    if (out_) {
        JsonCodec<T>::Write(BeginMember(name), member);
        return;
    }
    if (!error_.empty()) return;
    const nlohmann::json* value = FindMember(name);
    if (!value) return;
    if (dropped_) {
        ReadTolerantly(name, *value, member);
        return;
    }
    if (!JsonCodec<T>::Read(*value, member)) error_ = std::string("member \"") + name + "\" has the wrong type";
}

namespace json_detail {
template <class T>
struct SkippableList : std::false_type {};
template <class E>
struct SkippableList<std::vector<E>>
    : std::bool_constant<std::is_same_v<E, std::string> || std::is_base_of_v<JsonRecord, E>> {};
}  // namespace json_detail

template <class T>
void JsonMembers::ReadTolerantly(const char* name, const nlohmann::json& value, T& member) {
    if constexpr (json_detail::SkippableList<T>::value) {
        if (json_detail::IsArray(value)) {
            using E = typename T::value_type;
            T items;
            const size_t size = json_detail::ArraySize(value);
            items.reserve(size);
            for (size_t i = 0; i < size; ++i) {
                E item{};
                if (JsonCodec<E>::Read(json_detail::ArrayAt(value, i), item)) items.push_back(std::move(item));
                else dropped_->push_back(std::string(name) + "[" + std::to_string(i) + "]");
            }
            member = std::move(items);
            return;
        }
    }
    if (!JsonCodec<T>::Read(value, member)) dropped_->push_back(name);
}

}  // namespace septet
