// The desktop's store on SQLite. A file of its own, so that builds without SQLite (the web) take only
// the memory store from settings_store.cpp.
#include "platform/settings_store.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <ctime>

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

// What a read-only look at an existing file found, before anything is written to it.
struct Inspection {
    enum class Kind { Settings, Empty, Foreign, Broken, Unreadable } kind = Kind::Unreadable;
    std::string message;
};

bool IsDamage(int rc) {
    rc &= 0xff;
    return rc == SQLITE_NOTADB || rc == SQLITE_CORRUPT;
}

// A URI that opens the file without locks or a -shm index: right only when no write-ahead log holds
// data the file lacks, and used only when the folder cannot hold that index.
std::string ImmutableUri(const std::string& path) {
    std::string uri = "file:";
    for (unsigned char c : path) {
        if (c == '%' || c == '?' || c == '#' || c < 0x20 || c >= 0x7f) {
            char buf[4];
            std::snprintf(buf, sizeof buf, "%%%02X", c);
            uri += buf;
        } else {
            uri += (char)c;
        }
    }
    return uri + "?immutable=1";
}

bool HasLogData(const std::string& path) {
    struct stat st;
    return ::stat((path + "-wal").c_str(), &st) == 0 && st.st_size > 0;
}

sqlite3* OpenDb(const std::string& path, int flags, int& rc) {
    sqlite3* db = nullptr;
    rc = sqlite3_open_v2(path.c_str(), &db, flags, nullptr);
    if (rc != SQLITE_OK) {
        sqlite3_close_v2(db);
        return nullptr;
    }
    sqlite3_busy_timeout(db, 200);
    sqlite3_extended_result_codes(db, 1);
    return db;
}

// Steps a query to its end; false with SQLite's code and message on failure. onRow sees each row.
template <class OnRow>
bool Query(sqlite3* db, const char* sql, int& rc, std::string& message, OnRow onRow) {
    Statement stmt(db, sql);
    if (!stmt.ok()) {
        rc = sqlite3_extended_errcode(db);
        message = sqlite3_errmsg(db);
        return false;
    }
    while ((rc = sqlite3_step(stmt.get())) == SQLITE_ROW) onRow(stmt.get());
    if (rc == SQLITE_DONE) return true;
    message = sqlite3_errmsg(db);
    return false;
}

std::string ColumnText(sqlite3_stmt* row, int column) {
    const unsigned char* text = sqlite3_column_text(row, column);
    return text ? reinterpret_cast<const char*>(text) : "";
}

// Looks at the file through a read-only connection: its tables, the shape of the settings table and a
// quick integrity check. Nothing is written, not even a journal mode.
Inspection Inspect(sqlite3* db) {
    Inspection out;
    int rc = SQLITE_OK;
    std::string message;
    bool settings = false;
    int objects = 0;
    if (!Query(db, "SELECT type, name FROM sqlite_master", rc, message, [&](sqlite3_stmt* row) {
            ++objects;
            if (ColumnText(row, 0) == "table" && ColumnText(row, 1) == "settings") settings = true;
        })) {
        out.kind = IsDamage(rc) ? Inspection::Kind::Broken : Inspection::Kind::Unreadable;
        out.message = message;
        return out;
    }
    if (objects == 0) {
        out.kind = Inspection::Kind::Empty;
        return out;
    }
    if (!settings) {
        out.kind = Inspection::Kind::Foreign;
        out.message = "it is a database of something else (it has no settings table)";
        return out;
    }
    if (!Query(db, "SELECT key, value FROM settings LIMIT 1", rc, message, [](sqlite3_stmt*) {})) {
        out.kind = IsDamage(rc) ? Inspection::Kind::Broken : Inspection::Kind::Foreign;
        out.message = IsDamage(rc) ? message : "its settings table has another shape";
        return out;
    }
    std::string verdict;
    if (!Query(db, "PRAGMA quick_check(1)", rc, message, [&](sqlite3_stmt* row) { verdict = ColumnText(row, 0); })) {
        out.kind = IsDamage(rc) ? Inspection::Kind::Broken : Inspection::Kind::Unreadable;
        out.message = message;
        return out;
    }
    if (verdict != "ok") {
        std::replace(verdict.begin(), verdict.end(), '\n', ' ');
        out.kind = Inspection::Kind::Broken;
        out.message = "the integrity check found damage: " + verdict;
        return out;
    }
    out.kind = Inspection::Kind::Settings;
    return out;
}

// A read-only connection: plain, or, when the folder cannot hold the -shm index and no write-ahead log
// has data, without locks.
sqlite3* OpenForReading(const std::string& path, int& rc) {
    sqlite3* db = OpenDb(path, SQLITE_OPEN_READONLY, rc);
    if (db) {
        int probe = SQLITE_OK;
        std::string message;
        if (Query(db, "SELECT count(*) FROM sqlite_master", probe, message, [](sqlite3_stmt*) {})) return db;
        if (IsDamage(probe) || HasLogData(path)) return db;  // Inspect reports it
        sqlite3_close_v2(db);
    }
    if (HasLogData(path)) return nullptr;
    return OpenDb(ImmutableUri(path), SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, rc);
}

std::string UtcStamp() {
    std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%dT%H%M%SZ", &utc);
    return stamp;
}

// Renames the file, with its write-ahead log and index, to "<path>.broken-<UTC time>" beside it.
bool SetAside(const std::string& path, std::string& aside, std::string& error) {
    aside = path + ".broken-" + UtcStamp();
    struct stat st;
    for (int n = 2; ::lstat(aside.c_str(), &st) == 0; ++n) aside = path + ".broken-" + UtcStamp() + "-" + std::to_string(n);
    if (::rename(path.c_str(), aside.c_str()) != 0) {
        error = std::strerror(errno);
        return false;
    }
    for (const char* suffix : {"-wal", "-shm"}) ::rename((path + suffix).c_str(), (aside + suffix).c_str());
    return true;
}

// Makes sure the file exists and is private to the user. False (with errno set) when it cannot be
// opened at all; `writable` says whether it could be opened for writing.
bool PrepareFile(const std::string& path, bool& writable, std::string& error) {
    // O_CREAT without O_EXCL follows a symbolic link and creates what it names with mode 0600.
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, 0600);
    writable = fd >= 0;
    if (fd < 0 && (errno == EACCES || errno == EROFS || errno == EPERM))
        fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) {
        error = std::strerror(errno);
        return false;
    }
    struct stat st;
    bool regular = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    // A file left readable by others (an older build, a copy) is made private; SQLite gives its -wal
    // and -shm files the same mode.
    if (regular && writable && (st.st_mode & 077) != 0 && st.st_uid == ::geteuid()) ::fchmod(fd, 0600);
    ::close(fd);
    if (!regular) {
        error = "not a regular file";
        return false;
    }
    return true;
}

}  // namespace

std::unique_ptr<SqliteSettingsStore> SqliteSettingsStore::Open(const std::string& path, Durability durability) {
    auto fail = [&](const std::string& message) {
        Log::Error("settings: cannot open " + Quoted(path) + ": " + message);
        return nullptr;
    };

    bool writable = false;
    std::string error;
    if (!PrepareFile(path, writable, error)) return fail(error);

    // Look before writing anything: a foreign or damaged file must not be changed.
    int rc = SQLITE_OK;
    Inspection found;
    if (sqlite3* reader = OpenForReading(path, rc)) {
        found = Inspect(reader);
        sqlite3_close_v2(reader);
    } else {
        found.message = sqlite3_errstr(rc);
    }
    switch (found.kind) {
    case Inspection::Kind::Settings:
    case Inspection::Kind::Empty:
        break;
    case Inspection::Kind::Foreign:
        return fail(found.message + "; it is left as it is");
    case Inspection::Kind::Unreadable:
        return fail(found.message);
    case Inspection::Kind::Broken: {
        if (!writable) return fail(found.message);
        std::string aside;
        if (!SetAside(path, aside, error)) return fail(found.message + "; it cannot be set aside: " + error);
        Log::Error("settings: " + Quoted(path) + " is damaged (" + found.message + "); it is kept as " + Quoted(aside) +
                   " and a new store starts");
        if (!PrepareFile(path, writable, error)) return fail(error);
        found.kind = Inspection::Kind::Empty;
        break;
    }
    }

    auto readOnly = [&](const std::string& why) -> std::unique_ptr<SqliteSettingsStore> {
        if (found.kind == Inspection::Kind::Empty) return fail(why);
        sqlite3* db = OpenForReading(path, rc);
        if (!db) return fail(why);
        Log::Error("settings: " + Quoted(path) + " can be read but not written (" + why +
                   "); progress will not be kept");
        auto store = std::unique_ptr<SqliteSettingsStore>(new SqliteSettingsStore(db, path));
        store->readOnly_ = true;
        return store;
    };
    if (!writable) return readOnly(std::strerror(EACCES));

    sqlite3* db = OpenDb(path, SQLITE_OPEN_READWRITE, rc);
    if (!db) return readOnly(sqlite3_errstr(rc));
    // SQLite silently opens a write-protected file read-only.
    if (sqlite3_db_readonly(db, "main") == 1) {
        sqlite3_close_v2(db);
        return readOnly(sqlite3_errstr(SQLITE_READONLY));
    }
    auto failWriting = [&]() {
        std::string message = sqlite3_errmsg(db);
        sqlite3_close_v2(db);
        return readOnly(message);
    };
    // A new file holds nothing to lose: it is made a settings database without waiting for the disk
    // (four syncs, several milliseconds of a first start); a crash meanwhile leaves a file that the
    // next start finds empty or damaged and starts anew either way.
    if (found.kind == Inspection::Kind::Empty && !Execute(db, "PRAGMA synchronous=OFF")) return failWriting();
    {
        Statement journal(db, "PRAGMA journal_mode=WAL");
        if (!journal.ok() || sqlite3_step(journal.get()) != SQLITE_ROW) return failWriting();
        const unsigned char* mode = sqlite3_column_text(journal.get(), 0);
        if (!mode || std::strcmp(reinterpret_cast<const char*>(mode), "wal") != 0)
            Log::Info("settings: " + Quoted(path) + " runs without a write-ahead log");
    }
    if (found.kind == Inspection::Kind::Empty &&
        !Execute(db, "CREATE TABLE IF NOT EXISTS settings(key TEXT PRIMARY KEY NOT NULL, value)"))
        return failWriting();
    if (!Execute(db, durability == Durability::PowerCut ? "PRAGMA synchronous=FULL" : "PRAGMA synchronous=NORMAL"))
        return failWriting();
    sqlite3_stmt* upsert = nullptr;
    if (sqlite3_prepare_v3(db, kUpsertSql, -1, SQLITE_PREPARE_PERSISTENT, &upsert, nullptr) != SQLITE_OK || !upsert) {
        sqlite3_finalize(upsert);
        return failWriting();
    }
    auto store = std::unique_ptr<SqliteSettingsStore>(new SqliteSettingsStore(db, path));
    store->upsert_ = upsert;
    return store;
}

SqliteSettingsStore::~SqliteSettingsStore() {
    sqlite3_finalize(upsert_);
    sqlite3_close_v2(db_);
}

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
    if (readOnly_) return RefuseWrite(key);
    // One statement in autocommit mode: its own transaction, so a failure leaves the old value whole.
    // The texts are bound without a copy (a game state can be tens of kilobytes); the bindings are
    // cleared before this returns, while the strings still live.
    sqlite3_stmt* stmt = upsert_;
    bool bound = sqlite3_bind_text64(stmt, 1, key.data(), key.size(), SQLITE_STATIC, SQLITE_UTF8) == SQLITE_OK;
    if (bound) {
        if (text) bound = sqlite3_bind_text64(stmt, 2, text->data(), text->size(), SQLITE_STATIC, SQLITE_UTF8) == SQLITE_OK;
        else bound = sqlite3_bind_int64(stmt, 2, number ? *number : 0) == SQLITE_OK;
    }
    bool done = bound && sqlite3_step(stmt) == SQLITE_DONE;
    if (!done) LogKeyError(db_, "write", key);
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    return done;
}

bool SqliteSettingsStore::DeleteKey(const std::string& key) {
    if (readOnly_) return RefuseWrite(key);
    Statement stmt(db_, kDeleteSql);
    if (!stmt.ok() || !stmt.BindText(1, key) || sqlite3_step(stmt.get()) != SQLITE_DONE) {
        LogKeyError(db_, "delete", key);
        return false;
    }
    return true;
}

bool SqliteSettingsStore::RefuseWrite(const std::string& key) {
    // Open said progress will not be kept; one more line, on the first write, says it happened.
    if (!refusedLogged_) Log::Error("settings: cannot write key " + Quoted(key) + ": the store is read-only");
    refusedLogged_ = true;
    return false;
}

// ---------------------------------------------------------------------------------------------------

std::unique_ptr<SettingsStore> OpenSettingsStore(const std::string& path, std::string* note) {
    if (auto store = SqliteSettingsStore::Open(path)) {
        if (note) *note = store->readOnly() ? kProgressNotKept : "";
        return store;
    }
    // Open has logged why; the game runs on with settings that last until it quits.
    if (note) *note = kProgressNotKept;
    return std::make_unique<MemorySettingsStore>();
}

}  // namespace septet
