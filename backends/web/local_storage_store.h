// The browser's settings store: the page's localStorage. Every write reaches the storage at once, so
// nothing is lost when the page is closed or the phone stops the browser.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/settings_store.h"

namespace septet {

// Keys are stored with the prefix "septet:" so that other pages of the same origin cannot collide with
// them. Values carry their kind: "s:" and the text, or "i:" and a decimal integer; a stored value of
// neither form (written by hand or by something else) reads as absent.
class LocalStorageSettingsStore : public SettingsStore {
public:
    static constexpr const char* kKeyPrefix = "septet:";

    // False with the browser's reason when the page may not use localStorage (storage disabled, a
    // sandboxed frame).
    static bool Available(std::string& error);

    bool HasKey(const std::string& key) const override;
    std::string GetString(const std::string& key, const std::string& defaultValue = "") const override;
    int GetInt(const std::string& key, int defaultValue = 0) const override;
    bool SetString(const std::string& key, const std::string& value) override;
    bool SetInt(const std::string& key, int value) override;
    bool DeleteKey(const std::string& key) override;

    // The stored forms of the two kinds of value.
    static std::string EncodeString(const std::string& value) { return "s:" + value; }
    static std::string EncodeInt(int value) { return "i:" + std::to_string(value); }
    static std::optional<std::string> DecodeString(const std::string& stored);
    static std::optional<int> DecodeInt(const std::string& stored);

private:
    std::optional<std::string> Read(const std::string& key) const;
    // Logs one error line and returns false when the browser refuses (a full quota, storage blocked);
    // the stored value stays as it was.
    bool Write(const std::string& key, const std::string& stored);
};

// The store the web program runs on: localStorage, or a memory store for this visit (after one error
// line) when the page may not use it.
std::unique_ptr<SettingsStore> OpenWebSettingsStore();

}  // namespace septet
