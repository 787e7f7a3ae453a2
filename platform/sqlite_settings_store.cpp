// The desktop's store on SQLite. A file of its own, so that builds without SQLite (the web) take only
// the memory store from settings_store.cpp.
#include "platform/settings_store.h"

#include <cerrno>
#include <climits>
#include <cstring>

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/log.h"

namespace septet {

// ---------------------------------------------------------------------------------------------------
// SqliteSettingsStore

namespace {

// Owns one prepared statement for the length of a call.
class Statement {
public:
    Statement(sqlite3* db, const char* sql) {
        rc_ = sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr);
    }
    ~Statement() { sqlite3_finalize(stmt_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    bool ok() const { return rc_ == SQLITE_OK && stmt_; }
    sqlite3_stmt* get() const { return stmt_; }
    bool BindText(int index, const std::string& text) {
        return sqlite3_bind_text64(stmt_, index, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8) ==
               SQLITE_OK;
    }

private:
    sqlite3_stmt* stmt_ = nullptr;
    int rc_ = SQLITE_OK;
};

constexpr const char* kUpsertSql =
    "INSERT INTO settings(key, value) VALUES(?1, ?2) ON CONFLICT(key) DO UPDATE SET value = excluded.value";
constexpr const char* kSelectSql = "SELECT value FROM settings WHERE key = ?1";
constexpr const char* kDeleteSql = "DELETE FROM settings WHERE key = ?1";

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

void LogKeyError(sqlite3* db, const char* action, const std::string& key) {
    Log::Error(std::string("settings: cannot ") + action + " key " + Quoted(key) + ": " + sqlite3_errmsg(db));
}

// Runs one statement that returns at most rows nobody reads (pragmas, schema); false on failure.
bool Execute(sqlite3* db, const char* sql) {
    Statement stmt(db, sql);
    if (!stmt.ok()) return false;
    int rc;
    while ((rc = sqlite3_step(stmt.get())) == SQLITE_ROW) {
    }
    return rc == SQLITE_DONE;
}

// Looks the key up and hands its row to onRow. False when there is no row; a failed read is logged.
template <class OnRow>
bool SelectRow(sqlite3* db, const std::string& key, OnRow onRow) {
    Statement stmt(db, kSelectSql);
    if (!stmt.ok() || !stmt.BindText(1, key)) {
        LogKeyError(db, "read", key);
        return false;
    }
    int rc = sqlite3_step(stmt.get());
    if (rc == SQLITE_ROW) {
        onRow(stmt.get());
        return true;
    }
    if (rc != SQLITE_DONE) LogKeyError(db, "read", key);
    return false;
}

}  // namespace

std::unique_ptr<SqliteSettingsStore> SqliteSettingsStore::Open(const std::string& path) {
    auto fail = [&](const std::string& message) {
        Log::Error("settings: cannot open " + Quoted(path) + ": " + message);
        return nullptr;
    };

    // Create the file ourselves so it is private to the user from the first byte; SQLite gives its
    // -wal and -shm files the mode of the database file. O_EXCL never touches a file that exists.
    int fd = ::open(path.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0600);
    if (fd >= 0) {
        ::fchmod(fd, 0600);  // whatever the umask left
        ::close(fd);
    } else if (errno != EEXIST) {
        return fail(std::strerror(errno));
    }

    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
        std::string message = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
        sqlite3_close_v2(db);
        return fail(message);
    }
    auto failClosing = [&](const std::string& message) {
        sqlite3_close_v2(db);
        return fail(message);
    };
    auto failWithDbMessage = [&]() { return failClosing(sqlite3_errmsg(db)); };

    // SQLite silently opens a write-protected file read-only; every later write would fail.
    if (sqlite3_db_readonly(db, "main") == 1) return failClosing(sqlite3_errstr(SQLITE_READONLY));

    sqlite3_busy_timeout(db, 200);
    sqlite3_extended_result_codes(db, 1);

    // A plain read first: a file that is not a database fails here, before anything is written to it.
    if (!Execute(db, "SELECT count(*) FROM sqlite_master")) return failWithDbMessage();
    {
        Statement journal(db, "PRAGMA journal_mode=WAL");
        if (!journal.ok()) return failWithDbMessage();
        rc = sqlite3_step(journal.get());
        if (rc != SQLITE_ROW) return failWithDbMessage();
        const unsigned char* mode = sqlite3_column_text(journal.get(), 0);
        if (!mode || std::strcmp(reinterpret_cast<const char*>(mode), "wal") != 0)
            Log::Info("settings: " + Quoted(path) + " runs without a write-ahead log");
    }
    if (!Execute(db, "PRAGMA synchronous=NORMAL")) return failWithDbMessage();
    if (!Execute(db, "CREATE TABLE IF NOT EXISTS settings(key TEXT PRIMARY KEY NOT NULL, value)"))
        return failWithDbMessage();
    // A table of the same name but another shape shows up here rather than on the first write.
    if (!Execute(db, "SELECT key, value FROM settings LIMIT 1")) return failWithDbMessage();
    {
        Statement upsert(db, kUpsertSql);
        if (!upsert.ok()) return failWithDbMessage();
    }

    return std::unique_ptr<SqliteSettingsStore>(new SqliteSettingsStore(db, path));
}

SqliteSettingsStore::~SqliteSettingsStore() { sqlite3_close_v2(db_); }

bool SqliteSettingsStore::HasKey(const std::string& key) const {
    return SelectRow(db_, key, [](sqlite3_stmt*) {});
}

std::string SqliteSettingsStore::GetString(const std::string& key, const std::string& defaultValue) const {
    std::string value = defaultValue;
    SelectRow(db_, key, [&](sqlite3_stmt* row) {
        if (sqlite3_column_type(row, 0) != SQLITE_TEXT) return;
        const char* text = reinterpret_cast<const char*>(sqlite3_column_text(row, 0));
        int size = sqlite3_column_bytes(row, 0);
        value = text ? std::string(text, size_t(size)) : std::string();
    });
    return value;
}

int SqliteSettingsStore::GetInt(const std::string& key, int defaultValue) const {
    int value = defaultValue;
    SelectRow(db_, key, [&](sqlite3_stmt* row) {
        if (sqlite3_column_type(row, 0) != SQLITE_INTEGER) return;
        sqlite3_int64 number = sqlite3_column_int64(row, 0);
        // Only this store writes the file, so a number outside int was put there by something else.
        if (number >= INT_MIN && number <= INT_MAX) value = int(number);
    });
    return value;
}

bool SqliteSettingsStore::SetString(const std::string& key, const std::string& value) {
    return Write(key, &value, nullptr);
}

bool SqliteSettingsStore::SetInt(const std::string& key, int value) { return Write(key, nullptr, &value); }

bool SqliteSettingsStore::Write(const std::string& key, const std::string* text, const int* number) {
    // One statement in autocommit mode: its own transaction, so a failure leaves the old value whole.
    Statement stmt(db_, kUpsertSql);
    bool bound = stmt.ok() && stmt.BindText(1, key);
    if (bound) {
        if (text) bound = stmt.BindText(2, *text);
        else bound = sqlite3_bind_int64(stmt.get(), 2, number ? *number : 0) == SQLITE_OK;
    }
    if (!bound || sqlite3_step(stmt.get()) != SQLITE_DONE) {
        LogKeyError(db_, "write", key);
        return false;
    }
    return true;
}

bool SqliteSettingsStore::DeleteKey(const std::string& key) {
    Statement stmt(db_, kDeleteSql);
    if (!stmt.ok() || !stmt.BindText(1, key) || sqlite3_step(stmt.get()) != SQLITE_DONE) {
        LogKeyError(db_, "delete", key);
        return false;
    }
    return true;
}

// ---------------------------------------------------------------------------------------------------

std::unique_ptr<SettingsStore> OpenSettingsStore(const std::string& path) {
    if (auto store = SqliteSettingsStore::Open(path)) return store;
    // Open has logged why; the game runs on with settings that last until it quits.
    return std::make_unique<MemorySettingsStore>();
}

}  // namespace septet
