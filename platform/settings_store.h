// Key-value settings store of strings and integers, with a presence test.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <variant>

struct sqlite3;
struct sqlite3_stmt;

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

// One table in a WAL-mode SQLite file, kept at mode 0600, with a journal of writes in front of it.
//
// A write goes first to the journal, "<path>-writes" beside the file: one write() of the entry (key,
// value, their lengths, a sequence number and checksums), after which it is as safe as the durability
// says and every read sees it. A thread of the store's own then commits the newest value of each
// written key to the database in one transaction (with SQLite's checkpoints) and starts the journal
// over once it has caught up; so the caller pays for the entry, not for the database. Opening applies
// what a killed program left in the journal before anything reads, ignoring (with one warning) an entry
// its write did not finish. Closing waits for the thread. When the journal cannot be used (another
// running program holds it, it cannot be made), writes go straight to the database, each its own
// transaction, as they do on a read-only store (which refuses them, and whose reads show what the
// journal held at open).
class SqliteSettingsStore : public SettingsStore {
public:
    // Opens the file read-only first and checks it (its tables, the settings table's shape, a quick
    // integrity check) before anything writes to it. A new or empty file becomes a settings database. A
    // damaged file (not a database, or failing the check) is renamed beside itself to
    // "<path>.broken-<UTC time>", with its -wal and -shm files, and a new store starts in its place
    // (with what the journal holds). A database of something else is left as it is and Open returns
    // null; so it does, after one error line, when the file cannot be opened at all. A file that can be
    // read but not written opens read-only: reads work, and writes fail with one error line for the
    // first.
    //
    // `durability` says what a finished write survives. Crash, the program's: the journal entry is in
    // the operating system when the write returns and the database commits reach the disk at SQLite's
    // checkpoints, so a power cut may take the last writes back but never damages the file. PowerCut
    // syncs each journal entry and each commit to the disk first, which costs a few milliseconds a
    // write.
    enum class Durability { Crash, PowerCut };
    static std::unique_ptr<SqliteSettingsStore> Open(const std::string& path, Durability durability = Durability::Crash);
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
    bool readOnly() const { return readOnly_; }

    // Whether writes go through the journal.
    bool journaled() const { return journal_ != nullptr; }
    // Waits until every write made so far is in the database, or until the database has refused the
    // next try (the writes stay in the journal and are tried again). True when all are in. Immediate
    // without a journal.
    bool Flush();
    // Asks the thread to commit now rather than after its short wait, and returns at once.
    void StartCommit();
    // Whether some write made so far is not in the database yet.
    bool Pending() const;
    static std::string JournalPath(const std::string& path) { return path + "-writes"; }

private:
    struct Journal;
    struct JournalCopy;
    SqliteSettingsStore(sqlite3* db, std::string path);
    bool Write(const std::string& key, const std::string* text, const int* number);
    bool RefuseWrite(const std::string& key);
    void OpenJournal(Durability durability);
    void CopyJournal();
    sqlite3* db_;                     // the caller's connection: every read, and writes without a journal
    sqlite3_stmt* upsert_ = nullptr;  // prepared once: a game saves after every move
    mutable sqlite3_stmt* select_ = nullptr;  // prepared at the first read
    std::string path_;
    bool readOnly_ = false;
    bool refusedLogged_ = false;
    std::unique_ptr<Journal> journal_;
    // On a store that cannot take the journal's writes: what they were at open, shown by reads.
    std::unique_ptr<JournalCopy> journalCopy_;
};

// The note a player is shown when progress made now will be lost.
inline constexpr const char* kProgressNotKept = "Progress will not be kept: the settings file cannot be written";

// The store the program runs on: the SQLite file at path, or a memory store (after one error line)
// when that file cannot be used. `note` is set to kProgressNotKept when the store cannot keep
// progress (read-only, or memory), and emptied otherwise.
std::unique_ptr<SettingsStore> OpenSettingsStore(const std::string& path, std::string* note = nullptr);

}  // namespace septet
