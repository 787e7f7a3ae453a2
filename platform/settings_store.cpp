/*
 * Keeps settings in memory, each key holding either a string or an integer. Both setters go
 * through one writer that replaces value and type together, so the last write decides which getter
 * finds the key.
 */
#include "platform/settings_store.h"

#include <utility>

#include "platform/log.h"

namespace septet {

// ---------------------------------------------------------------------------------------------------
// MemorySettingsStore

bool MemorySettingsStore::HasKey(const std::string& key) const { return values_.count(key) != 0; }

std::string MemorySettingsStore::GetString(const std::string& key, const std::string& defaultValue) const {
    auto it = values_.find(key);
    if (it == values_.end()) return defaultValue;
    // Null when the key holds an integer: after SetInt("level", 3), GetString("level", "x")
    // returns "x", though HasKey is true.
    const auto* text = std::get_if<std::string>(&it->second);
    return text ? *text : defaultValue;
}

int MemorySettingsStore::GetInt(const std::string& key, int defaultValue) const {
    auto it = values_.find(key);
    if (it == values_.end()) return defaultValue;
    const auto* number = std::get_if<int>(&it->second);
    return number ? *number : defaultValue;
}

bool MemorySettingsStore::SetString(const std::string& key, const std::string& value) { return Put(key, value); }

bool MemorySettingsStore::SetInt(const std::string& key, int value) { return Put(key, value); }

bool MemorySettingsStore::Put(const std::string& key, Value value) {
    if (failWrites) {
        Log::Error("settings: cannot write key \"" + key + "\": writes are failing");
        return false;
    }
    values_[key] = std::move(value);
    ++writeCount;
    return true;
}

bool MemorySettingsStore::DeleteKey(const std::string& key) {
    // Checked before the map is touched, so a refused delete leaves both the value and writeCount
    // unchanged.
    if (failWrites) {
        Log::Error("settings: cannot delete key \"" + key + "\": writes are failing");
        return false;
    }
    values_.erase(key);
    // Counts even when the key was absent and nothing was erased.
    ++writeCount;
    return true;
}

}  // namespace septet
