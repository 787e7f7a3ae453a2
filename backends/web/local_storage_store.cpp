/*
 * Keeps settings as tagged strings in the page's localStorage, reached through small JavaScript
 * calls. The getters go through Read and then the decoder for the kind asked for, so a value of
 * the other kind yields the default; the setters encode and pass the result to Write.
 * OpenWebSettingsStore probes the storage first and falls back to a memory store when the probe
 * reports an error.
 */
#include "backends/web/local_storage_store.h"

#include <cerrno>
#include <climits>
#include <cstdlib>

#include <emscripten/emscripten.h>

#include "platform/log.h"

namespace septet {

namespace {

// Each call returns a malloc'd string (the value read or the browser's error) or null; the caller
// frees it.
EM_JS(char*, septet_storage_probe, (), {
    var error = SeptetBridge.storageProbe();
    return error === null ? 0 : SeptetBridge.newCString(error);
});
// Null here means that there is no value, while in the calls that return an error null means
// success.
EM_JS(char*, septet_storage_get, (const char* key), {
    var value = SeptetBridge.storageGet(UTF8ToString(key));
    return value === null ? 0 : SeptetBridge.newCString(value);
});
EM_JS(char*, septet_storage_set, (const char* key, const char* value), {
    var error = SeptetBridge.storageSet(UTF8ToString(key), UTF8ToString(value));
    return error === null ? 0 : SeptetBridge.newCString(error);
});
EM_JS(char*, septet_storage_remove, (const char* key), {
    var error = SeptetBridge.storageRemove(UTF8ToString(key));
    return error === null ? 0 : SeptetBridge.newCString(error);
});

// Takes ownership of text: the characters are copied before the free, so the caller must not use
// the pointer again. Null becomes nullopt.
std::optional<std::string> TakeString(char* text) {
    if (!text) return std::nullopt;
    std::string out(text);
    std::free(text);
    return out;
}

std::string Quoted(const std::string& key) { return "\"" + key + "\""; }

}  // namespace

bool LocalStorageSettingsStore::Available(std::string& error) {
    std::optional<std::string> problem = TakeString(septet_storage_probe());
    if (!problem) return true;
    error = *problem;
    return false;
}

// A stored "s:" decodes to an empty string, which is a value and not the same as nullopt. Text
// shorter than the tag simply fails the comparison.
std::optional<std::string> LocalStorageSettingsStore::DecodeString(const std::string& stored) {
    if (stored.compare(0, 2, "s:") != 0) return std::nullopt;
    return stored.substr(2);
}

// "i:-12" gives -12, while "i:", "i:+5" and "i:12x" give nullopt.
std::optional<int> LocalStorageSettingsStore::DecodeInt(const std::string& stored) {
    if (stored.compare(0, 2, "i:") != 0 || stored.size() < 3) return std::nullopt;
    const char* digits = stored.c_str() + 2;
    // strtol accepts leading blanks and a plus sign; the stored form has neither.
    if (*digits != '-' && (*digits < '0' || *digits > '9')) return std::nullopt;
    char* end = nullptr;
    // strtol sets errno on overflow but does not clear it on success, so an older error would
    // otherwise reject a good number.
    errno = 0;
    long value = std::strtol(digits, &end, 10);
    // A lone "-" leaves end at digits, and trailing characters leave it short of the terminator.
    // Where long is as wide as int, errno catches the overflow; where it is wider, the INT_MIN and
    // INT_MAX tests do.
    if (errno != 0 || end == digits || *end != '\0' || value < INT_MIN || value > INT_MAX) return std::nullopt;
    return (int)value;
}

std::optional<std::string> LocalStorageSettingsStore::Read(const std::string& key) const {
    return TakeString(septet_storage_get((kKeyPrefix + key).c_str()));
}

bool LocalStorageSettingsStore::Write(const std::string& key, const std::string& stored) {
    std::optional<std::string> error = TakeString(septet_storage_set((kKeyPrefix + key).c_str(), stored.c_str()));
    if (!error) return true;
    Log::Error("settings: cannot write key " + Quoted(key) + ": " + *error);
    return false;
}

// Asks the same decoders as the getters, so a key counts as present just when one of them could
// return its value.
bool LocalStorageSettingsStore::HasKey(const std::string& key) const {
    std::optional<std::string> stored = Read(key);
    return stored && (DecodeString(*stored) || DecodeInt(*stored));
}

std::string LocalStorageSettingsStore::GetString(const std::string& key, const std::string& defaultValue) const {
    std::optional<std::string> stored = Read(key);
    std::optional<std::string> value = stored ? DecodeString(*stored) : std::nullopt;
    return value ? *value : defaultValue;
}

int LocalStorageSettingsStore::GetInt(const std::string& key, int defaultValue) const {
    std::optional<std::string> stored = Read(key);
    std::optional<int> value = stored ? DecodeInt(*stored) : std::nullopt;
    return value ? *value : defaultValue;
}

bool LocalStorageSettingsStore::SetString(const std::string& key, const std::string& value) {
    return Write(key, EncodeString(value));
}

bool LocalStorageSettingsStore::SetInt(const std::string& key, int value) { return Write(key, EncodeInt(value)); }

bool LocalStorageSettingsStore::DeleteKey(const std::string& key) {
    std::optional<std::string> error = TakeString(septet_storage_remove((kKeyPrefix + key).c_str()));
    if (!error) return true;
    Log::Error("settings: cannot delete key " + Quoted(key) + ": " + *error);
    return false;
}

std::unique_ptr<SettingsStore> OpenWebSettingsStore() {
    std::string error;
    if (LocalStorageSettingsStore::Available(error)) return std::make_unique<LocalStorageSettingsStore>();
    // The game runs on with settings that last until the page is closed.
    Log::Error("settings: the page may not use localStorage (" + error + "); progress lasts for this visit only");
    return std::make_unique<MemorySettingsStore>();
}

}  // namespace septet
