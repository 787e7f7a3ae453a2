// Key-value settings store of strings and integers, with a presence test.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <variant>

struct sqlite3;

namespace septet {

class SettingsStore {
public:
    virtual ~SettingsStore() = default;
    virtual bool HasKey(const std::string& key) const = 0;
    // A key holding the other kind of value reads as absent (the default is returned).
    virtual std::string GetString(const std::string& key, const std::string& defaultValue = "") const = 0;
    virtual int GetInt(const std::string& key, int defaultValue = 0) const = 0;
    // Writes report failure by returning false after logging one error line; the previous value stays.
    virtual bool SetString(const std::string& key, const std::string& value) = 0;
    virtual bool SetInt(const std::string& key, int value) = 0;
    virtual bool DeleteKey(const std::string& key) = 0;
};

class MemorySettingsStore : public SettingsStore {
public:
    bool HasKey(const std::string& key) const override;
    std::string GetString(const std::string& key, const std::string& defaultValue = "") const override;
    int GetInt(const std::string& key, int defaultValue = 0) const override;
    bool SetString(const std::string& key, const std::string& value) override;
    bool SetInt(const std::string& key, int value) override;
    bool DeleteKey(const std::string& key) override;

    int writeCount = 0;  // successful writes, for tests that count them
    // Tests set this to make every write fail the way a full disk would.
    bool failWrites = false;

private:
    using Value = std::variant<std::string, int>;
    bool Put(const std::string& key, Value value);

    std::map<std::string, Value> values_;
};

// One table, every write its own transaction, WAL journal. The file is created with mode 0600.
class SqliteSettingsStore : public SettingsStore {
public:
    // Returns null (after one error line) when the file cannot be opened as a settings database;
    // an existing file that is not a database is left untouched.
    static std::unique_ptr<SqliteSettingsStore> Open(const std::string& path);
    ~SqliteSettingsStore() override;
    SqliteSettingsStore(const SqliteSettingsStore&) = delete;
    SqliteSettingsStore& operator=(const SqliteSettingsStore&) = delete;

    bool HasKey(const std::string& key) const override;
    std::string GetString(const std::string& key, const std::string& defaultValue = "") const override;
    int GetInt(const std::string& key, int defaultValue = 0) const override;
    bool SetString(const std::string& key, const std::string& value) override;
    bool SetInt(const std::string& key, int value) override;
    bool DeleteKey(const std::string& key) override;
    const std::string& path() const { return path_; }

private:
    SqliteSettingsStore(sqlite3* db, std::string path) : db_(db), path_(std::move(path)) {}
    bool Write(const std::string& key, const std::string* text, const int* number);
    sqlite3* db_;
    std::string path_;
};

// The store the program runs on: the SQLite file at path, or a memory store (after one error line)
// when that file cannot be used.
std::unique_ptr<SettingsStore> OpenSettingsStore(const std::string& path);

}  // namespace septet
