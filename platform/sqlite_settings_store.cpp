// The desktop's store on SQLite. A file of its own, so that builds without SQLite (the web) take only
// the memory store from settings_store.cpp.
#include "platform/settings_store.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <climits>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/stat.h>
#include <sys/timerfd.h>
#include <sys/uio.h>
#include <unistd.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#define XXH_INLINE_ALL
#include <xxhash.h>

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

// Looks the key up with the statement prepared on the connection's first read (a game looks its
// state up again when it saves it unchanged) and hands its row to onRow. False when there is no row; a
// failed read is logged.
template <class OnRow>
bool SelectRow(sqlite3* db, sqlite3_stmt*& select, const std::string& key, OnRow onRow) {
    if (!select && sqlite3_prepare_v3(db, kSelectSql, -1, SQLITE_PREPARE_PERSISTENT, &select, nullptr) != SQLITE_OK) {
        sqlite3_finalize(select);
        select = nullptr;
    }
    if (!select || sqlite3_bind_text64(select, 1, key.data(), key.size(), SQLITE_STATIC, SQLITE_UTF8) != SQLITE_OK) {
        LogKeyError(db, "read", key);
        return false;
    }
    const int rc = sqlite3_step(select);
    const bool found = rc == SQLITE_ROW;
    if (found) onRow(select);
    else if (rc != SQLITE_DONE) LogKeyError(db, "read", key);
    sqlite3_reset(select);
    sqlite3_clear_bindings(select);
    return found;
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

// ---------------------------------------------------------------------------------------------------
// The journal of writes

namespace {

constexpr uint32_t kEntryMagic = 0x57375353;  // "SS7W" in the file
enum class EntryKind : uint32_t { Text = 1, Number = 2, Removal = 3 };
constexpr uint32_t kValueHashed = 1;

// An entry is this header, the key's bytes, the value's (none for a number or a removal) and a
// trailer, in the machine's byte order: the file never leaves the machine that wrote it. The fields
// are laid out without padding, so every byte hashed is set.
//
// An entry is written with one write(), and a write copies its bytes in order, so a trailer that
// matches the header shows that a program killed while writing did not cut the entry short. That is
// all the program's crash can do to the file, which the operating system keeps whole for the next
// start. A power cut can leave any mix of old and new pages on the disk: entries synced for it carry a
// hash of their key and value, and the unhashed entries of an earlier boot of the machine are left
// out (the database then keeps what it had, as a power cut may take the last writes back).
struct EntryHeader {
    uint32_t magic;
    uint32_t kind;
    uint32_t keySize;
    uint32_t valueSize;
    int64_t number;
    uint64_t seq;        // one more than the entry before it in the file
    uint64_t boot;       // the machine's boot it was written in (0: unknown)
    uint64_t valueHash;  // of the key and the value, when flags has kValueHashed
    uint32_t flags;
    uint32_t unused;
    uint64_t headerHash;  // of the fields above
};
static_assert(sizeof(EntryHeader) == 64, "the entry header has no padding");

struct EntryTrailer {
    uint64_t seq;
    uint64_t headerHash;
};
static_assert(sizeof(EntryTrailer) == 16, "the entry trailer has no padding");

constexpr size_t kMaxKeySize = 1 << 20;
constexpr size_t kMaxValueSize = 1000000000;  // SQLite's own limit on a value
// Past this, a write waits for the thread to catch up, so that saves faster than commits (a bot's)
// cannot grow the journal without bound.
constexpr off_t kJournalLimit = 8 << 20;
// How long the thread lets writes gather before it commits them: the writes of one move (the game's
// state, then the progress record) go in one transaction.
constexpr long kCommitDelayNs = 20'000'000;
// The part of the journal that is mapped and whose blocks are set aside at open: a round of entries
// from one commit to the next fits many times over (a game's state is tens of kilobytes).
constexpr size_t kMappedSize = 1 << 20;

uint64_t HeaderHash(const EntryHeader& h) { return XXH3_64bits(&h, offsetof(EntryHeader, headerHash)); }

uint64_t ValueHash(const char* key, size_t keySize, const char* value, size_t valueSize) {
    return XXH3_64bits_withSeed(value, valueSize, XXH3_64bits(key, keySize));
}

// This boot of the machine, as a number; 0 where the system does not say.
uint64_t CurrentBoot() {
    char id[64] = {};
    int fd = ::open("/proc/sys/kernel/random/boot_id", O_RDONLY | O_CLOEXEC);
    if (fd < 0) return 0;
    ssize_t n = ::read(fd, id, sizeof id - 1);
    ::close(fd);
    if (n <= 0) return 0;
    return XXH3_64bits(id, (size_t)n) | 1;
}

// Copies into the journal's mapped pages with stores that bypass the cache where the processor has
// them. The thread reads the entries back on another core; lines that core has read cost the writer
// several times as much to fill again through the cache, and these pages are filled again at the
// next save.
void StreamCopy(char* to, const char* from, size_t size) {
    size_t done = 0;
#if defined(__SSE2__)
    const size_t lead = std::min(size, (size_t)((64 - ((uintptr_t)to & 63)) & 63));
    std::memcpy(to, from, lead);
    done = lead;
    for (; done + 64 <= size; done += 64) {
        const auto* in = reinterpret_cast<const __m128i*>(from + done);
        auto* out = reinterpret_cast<__m128i*>(to + done);
        const __m128i a = _mm_loadu_si128(in), b = _mm_loadu_si128(in + 1), c = _mm_loadu_si128(in + 2),
                      d = _mm_loadu_si128(in + 3);
        _mm_stream_si128(out, a);
        _mm_stream_si128(out + 1, b);
        _mm_stream_si128(out + 2, c);
        _mm_stream_si128(out + 3, d);
    }
    _mm_sfence();
#endif
    if (size > done) std::memcpy(to + done, from + done, size - done);
}

// A write the database may not have yet. A text stays where its entry put it in the journal until the
// database has it: the thread reads it back from there (the page cache) when it commits, so the writer
// copies a value once, into the file, and hands the thread its place.
struct PendingWrite {
    EntryKind kind = EntryKind::Text;
    long long number = 0;
    off_t valueAt = 0;  // where a text's bytes are in the journal
    size_t valueSize = 0;
    uint64_t seq = 0;
};
using Batch = std::vector<std::pair<std::string, PendingWrite>>;

// The entries found in a journal file, in order, up to the first that is not a whole one of this round
// of entries.
struct JournalScan {
    Batch entries;
    off_t end = 0;
    // Set when the entry after the last one kept was begun but not finished (or damaged since).
    std::string cut;
    size_t earlierBoot = 0;  // unhashed entries of an earlier boot, left out
};

JournalScan ScanJournal(const std::string& bytes, uint64_t boot) {
    JournalScan scan;
    size_t at = 0;
    uint64_t expected = 0;
    while (bytes.size() - at >= sizeof(EntryHeader)) {
        EntryHeader h;
        std::memcpy(&h, bytes.data() + at, sizeof h);
        // The entries end at bytes that are no header (where no later write reached) and at an entry
        // of an earlier round, which the journal started over from after the database had it.
        if (h.magic != kEntryMagic || h.headerHash != HeaderHash(h)) break;
        if (expected != 0 && h.seq != expected) break;
        const auto kind = EntryKind(h.kind);
        if ((kind != EntryKind::Text && kind != EntryKind::Number && kind != EntryKind::Removal) ||
            h.keySize > kMaxKeySize || h.valueSize > kMaxValueSize || (kind != EntryKind::Text && h.valueSize != 0)) {
            scan.cut = "has a header no write makes";
            break;
        }
        const size_t size = sizeof h + (size_t)h.keySize + h.valueSize + sizeof(EntryTrailer);
        EntryTrailer trailer{};
        if (bytes.size() - at >= size) std::memcpy(&trailer, bytes.data() + at + size - sizeof trailer, sizeof trailer);
        if (trailer.seq != h.seq || trailer.headerHash != h.headerHash) {
            scan.cut = "is cut short";
            break;
        }
        const char* key = bytes.data() + at + sizeof h;
        if ((h.flags & kValueHashed) != 0) {
            if (ValueHash(key, h.keySize, key + h.keySize, h.valueSize) != h.valueHash) {
                scan.cut = "fails its checksum";
                break;
            }
        } else if (boot != 0 && h.boot != boot) {
            // Unhashed: whole in memory, but the disk may hold any part of it after a power cut. This
            // entry and the ones after it are counted for the log line and left out.
            const uint64_t first = h.seq;
            for (size_t rest = at; bytes.size() - rest >= sizeof h; ++scan.earlierBoot) {
                std::memcpy(&h, bytes.data() + rest, sizeof h);
                if (h.magic != kEntryMagic || h.headerHash != HeaderHash(h) || h.seq != first + scan.earlierBoot) break;
                const size_t next = sizeof h + (size_t)h.keySize + h.valueSize + sizeof(EntryTrailer);
                if (next > bytes.size() - rest) break;
                rest += next;
            }
            break;
        }
        const PendingWrite write{kind, h.number, (off_t)(at + sizeof h + h.keySize), h.valueSize, h.seq};
        scan.entries.emplace_back(std::string(key, h.keySize), write);
        at += size;
        expected = h.seq + 1;
    }
    scan.end = (off_t)at;
    return scan;
}

// Writes every byte of the parts at the offset, going on after a short write.
bool WriteAll(int fd, iovec* parts, int count, off_t at) {
    while (count > 0) {
        ssize_t n = ::pwritev(fd, parts, count, at);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (n == 0) {
            errno = EIO;
            return false;
        }
        at += n;
        while (count > 0 && (size_t)n >= parts->iov_len) {
            n -= (ssize_t)parts->iov_len;
            ++parts;
            --count;
        }
        if (count > 0) {
            parts->iov_base = static_cast<char*>(parts->iov_base) + n;
            parts->iov_len -= (size_t)n;
        }
    }
    return true;
}

bool ReadAll(int fd, off_t at, size_t size, std::string& out) {
    out.resize(size);
    size_t done = 0;
    while (done < size) {
        ssize_t n = ::pread(fd, out.data() + done, size - done, at + (off_t)done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            if (n == 0) errno = EIO;
            return false;
        }
        done += (size_t)n;
    }
    return true;
}

std::string Writes(size_t n) { return std::to_string(n) + (n == 1 ? " write" : " writes"); }

// Stores the writes in one transaction, reading their texts from the journal. On failure nothing is
// stored and `error` says why.
bool CommitBatch(sqlite3* db, int journal, const Batch& batch, std::string& error) {
    auto fail = [&](const std::string& why) {
        error = why;
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        return false;
    };
    if (sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) {
        error = sqlite3_errmsg(db);
        return false;
    }
    Statement upsert(db, kUpsertSql), remove(db, kDeleteSql);
    if (!upsert.ok() || !remove.ok()) return fail(sqlite3_errmsg(db));
    std::string text;
    for (const auto& [key, write] : batch) {
        if (write.kind == EntryKind::Text && !ReadAll(journal, write.valueAt, write.valueSize, text))
            return fail(std::string("cannot read the journal: ") + std::strerror(errno));
        sqlite3_stmt* stmt = write.kind == EntryKind::Removal ? remove.get() : upsert.get();
        bool bound = sqlite3_bind_text64(stmt, 1, key.data(), key.size(), SQLITE_STATIC, SQLITE_UTF8) == SQLITE_OK;
        if (write.kind == EntryKind::Text) {
            bound = bound && sqlite3_bind_text64(stmt, 2, text.data(), text.size(), SQLITE_STATIC, SQLITE_UTF8) == SQLITE_OK;
        } else if (write.kind == EntryKind::Number) {
            bound = bound && sqlite3_bind_int64(stmt, 2, write.number) == SQLITE_OK;
        }
        const bool done = bound && sqlite3_step(stmt) == SQLITE_DONE;
        sqlite3_reset(stmt);
        sqlite3_clear_bindings(stmt);
        if (!done) return fail(sqlite3_errmsg(db));
    }
    if (sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) return fail(sqlite3_errmsg(db));
    return true;
}

}  // namespace

struct SqliteSettingsStore::Journal {
    std::string path;
    int fd = -1;
    Durability durability = Durability::Crash;
    uint64_t boot = 0;
    sqlite3* db = nullptr;  // the thread's connection
    // The thread sleeps on these two: the timer, which a write sets off when none is running (setting
    // a timer costs the writer far less than waking a thread), and the kick, for Flush and the end.
    int timer = -1;
    int kick = -1;
    // The journal's first kMappedSize bytes, mapped, where entries that fit are stored (null where the
    // file's blocks could not be set aside or mapped: entries are then written with pwritev).
    char* map = nullptr;
    size_t mapSize = 0;

    std::mutex mutex;
    std::condition_variable settled;  // raised after each commit the thread tried
    // Per key, the newest write; the database has those numbered up to `stored`. Kept once stored, so
    // that the next write of a key (a game saves the same two after every move) finds its place.
    std::map<std::string, PendingWrite> pending;
    off_t end = 0;  // where the next entry goes
    uint64_t nextSeq = 1;
    uint64_t stored = 0;  // every write numbered up to this one is in the database
    uint64_t attempts = 0;  // commits tried
    bool timerSet = false;
    bool failing = false;  // the last commit failed; the thread tries again after a pause
    bool retryNow = false;
    bool stopping = false;
    // The thread's log lines, written out by the caller's thread (the log is not shared between threads).
    std::vector<std::pair<LogLevel, std::string>> lines;
    std::atomic<bool> haveLines{false};  // so that a write looks without taking the lock
    std::thread thread;

    ~Journal() {
        if (thread.joinable()) {
            {
                std::lock_guard<std::mutex> lock(mutex);
                stopping = true;
            }
            Kick();
            thread.join();
        }
        Drain();
        if (map) ::munmap(map, mapSize);
        // Everything is in the database: the next start finds an empty journal.
        if (fd >= 0 && db && CaughtUp()) (void)!::ftruncate(fd, 0);
        sqlite3_close_v2(db);
        for (int* f : {&fd, &timer, &kick})
            if (*f >= 0) ::close(*f);
    }

    bool CaughtUp() const { return stored + 1 == nextSeq; }
    size_t Waiting() const {
        return (size_t)std::count_if(pending.begin(), pending.end(), [&](const auto& p) { return p.second.seq > stored; });
    }

    void Kick() {
        const uint64_t one = 1;
        (void)!::write(kick, &one, sizeof one);
    }

    // Under the lock, from the thread.
    void Say(LogLevel level, std::string text) {
        lines.emplace_back(level, std::move(text));
        haveLines.store(true, std::memory_order_release);
    }

    void Drain() {
        if (!haveLines.load(std::memory_order_acquire)) return;
        std::vector<std::pair<LogLevel, std::string>> out;
        {
            std::lock_guard<std::mutex> lock(mutex);
            out.swap(lines);
            haveLines.store(false, std::memory_order_relaxed);
        }
        for (const auto& [level, text] : out) {
            if (level == LogLevel::Error) Log::Error(text);
            else Log::Info(text);
        }
    }

    bool Append(const std::string& key, EntryKind kind, const std::string* text, long long number) {
        Drain();
        const char* value = text ? text->data() : "";
        const size_t valueSize = text ? text->size() : 0;
        if (key.size() > kMaxKeySize || valueSize > kMaxValueSize) {
            Log::Error("settings: cannot write key " + Quoted(key.substr(0, 64)) + ": it is too long");
            return false;
        }
        EntryHeader h{};
        h.magic = kEntryMagic;
        h.kind = (uint32_t)kind;
        h.keySize = (uint32_t)key.size();
        h.valueSize = (uint32_t)valueSize;
        h.number = number;
        h.boot = boot;
        if (durability == Durability::PowerCut) {
            h.flags = kValueHashed;
            h.valueHash = ValueHash(key.data(), key.size(), value, valueSize);
        }
        std::unique_lock<std::mutex> lock(mutex);
        if (end >= kJournalLimit && !CaughtUp() && !failing) {
            retryNow = true;
            Kick();
            settled.wait(lock, [&] { return CaughtUp() || failing; });
        }
        h.seq = nextSeq;
        h.headerHash = HeaderHash(h);
        EntryTrailer trailer{h.seq, h.headerHash};
        const size_t size = sizeof h + key.size() + valueSize + sizeof trailer;
        // A write cut short leaves a partial entry that the next one overwrites, and that a start
        // after a crash leaves out by its trailer.
        bool written = true;
        if (map && (size_t)end + size <= mapSize) {
            // Stores into the mapped pages are in the file once made: a killed program leaves them in
            // the operating system's copy as a write() would. The trailer goes last.
            char* at = map + end;
            std::memcpy(at, &h, sizeof h);
            std::memcpy(at + sizeof h, key.data(), key.size());
            StreamCopy(at + sizeof h + key.size(), value, valueSize);
            std::atomic_signal_fence(std::memory_order_seq_cst);
            std::memcpy(at + size - sizeof trailer, &trailer, sizeof trailer);
        } else {
            iovec parts[4] = {{&h, sizeof h},
                              {const_cast<char*>(key.data()), key.size()},
                              {const_cast<char*>(value), valueSize},
                              {&trailer, sizeof trailer}};
            written = WriteAll(fd, parts, 4, end);
        }
        if (!written || (durability == Durability::PowerCut && ::fdatasync(fd) != 0)) {
            const int error = errno;
            lock.unlock();
            Log::Error("settings: cannot write key " + Quoted(key) + ": " + std::strerror(error));
            return false;
        }
        pending[key] = {kind, number, end + (off_t)(sizeof h + key.size()), valueSize, h.seq};
        end += (off_t)size;
        ++nextSeq;
        if (!timerSet) {
            itimerspec delay{};
            delay.it_value.tv_nsec = kCommitDelayNs;
            // Should the timer fail, a kick wakes the thread instead.
            if (::timerfd_settime(timer, 0, &delay, nullptr) != 0) Kick();
            timerSet = true;
        }
        return true;
    }

    std::optional<PendingWrite> Find(const std::string& key) {
        Drain();
        std::lock_guard<std::mutex> lock(mutex);
        auto it = pending.find(key);
        if (it == pending.end() || it->second.seq <= stored) return std::nullopt;
        return it->second;
    }

    bool Flush() {
        bool done;
        {
            std::unique_lock<std::mutex> lock(mutex);
            if (!CaughtUp()) {
                const uint64_t start = attempts;
                retryNow = true;
                Kick();
                settled.wait(lock, [&] { return CaughtUp() || (failing && attempts > start); });
            }
            done = CaughtUp();
        }
        Drain();
        return done;
    }

    void Run() {
        using Clock = std::chrono::steady_clock;
        using Ms = std::chrono::milliseconds;
        const Ms kFirstPause(50), kLongestPause(2000);
        Ms pause = kFirstPause;
        Clock::time_point nextTry{};
        for (;;) {
            int timeout = -1;
            {
                std::lock_guard<std::mutex> lock(mutex);
                if (stopping && CaughtUp()) return;
                if (failing && !retryNow && !stopping)
                    timeout = (int)std::max<long long>(0, std::chrono::ceil<Ms>(nextTry - Clock::now()).count());
                else if (retryNow || stopping)
                    timeout = 0;
            }
            pollfd waits[2] = {{timer, POLLIN, 0}, {kick, POLLIN, 0}};
            if (timeout != 0 && ::poll(waits, 2, timeout) < 0 && errno != EINTR) timeout = 50;
            uint64_t count;
            (void)!::read(timer, &count, sizeof count);
            (void)!::read(kick, &count, sizeof count);

            std::unique_lock<std::mutex> lock(mutex);
            if (CaughtUp()) {
                timerSet = false;
                retryNow = false;
                continue;
            }
            if (failing && !retryNow && !stopping && Clock::now() < nextTry) continue;
            retryNow = false;
            timerSet = false;
            // The newest write of each key since the last commit, in one transaction: writes that come
            // faster than commits are coalesced.
            Batch batch;
            for (const auto& p : pending)
                if (p.second.seq > stored) batch.push_back(p);
            const uint64_t through = nextSeq - 1;
            lock.unlock();
            std::string error;
            const bool done = CommitBatch(db, fd, batch, error);
            lock.lock();
            ++attempts;
            if (done) {
                // The batch held the newest write of every key up to `through`.
                stored = through;
                // Caught up: the journal starts over at its beginning, on pages already in memory. The
                // entries of the last round that the next ones do not overwrite are left out at start by
                // their sequence numbers.
                if (CaughtUp()) end = 0;
                if (failing) Say(LogLevel::Info, "settings: the database takes writes again");
                failing = false;
                pause = kFirstPause;
            } else {
                if (!failing)
                    Say(LogLevel::Error, "settings: cannot store " + Writes(batch.size()) + " in the database: " + error +
                                             "; they are kept in " + Quoted(path) + " and tried again");
                failing = true;
                nextTry = Clock::now() + pause;
                pause = std::min(pause * 2, kLongestPause);
                if (stopping) {
                    Say(LogLevel::Error,
                        "settings: " + Writes(Waiting()) + " stay in " + Quoted(path) + " for the next start");
                    settled.notify_all();
                    return;
                }
            }
            settled.notify_all();
        }
    }
};

// Opens the journal, stores what a program that did not close left in it, and starts the thread.
// Without a usable journal, writes go straight to the database.
void SqliteSettingsStore::OpenJournal(Durability durability) {
    auto j = std::make_unique<Journal>();
    j->path = JournalPath(path_);
    j->durability = durability;
    auto skip = [&](const std::string& why) {
        Log::Warning("settings: " + why + "; saves go straight to the database");
    };
    j->timer = ::timerfd_create(CLOCK_MONOTONIC, TFD_CLOEXEC | TFD_NONBLOCK);
    j->kick = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (j->timer < 0 || j->kick < 0) return skip(std::string("cannot make the store's timer: ") + std::strerror(errno));
    bool created = false;
    int fd = ::open(j->path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0600);
    if (fd >= 0) created = true;
    else if (errno == EEXIST) fd = ::open(j->path.c_str(), O_RDWR | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) return skip("cannot open " + Quoted(j->path) + ": " + std::strerror(errno));
    j->fd = fd;
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return skip(Quoted(j->path) + " is not a regular file");
    if ((st.st_mode & 077) != 0 && st.st_uid == ::geteuid()) ::fchmod(fd, 0600);
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) return skip(Quoted(j->path) + " is held by another running program");
    if (created && durability == Durability::PowerCut) {
        // The file's name must reach the disk with its first entry.
        std::string folder = path_.substr(0, path_.find_last_of('/') + 1);
        int dir = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (dir >= 0) {
            ::fsync(dir);
            ::close(dir);
        }
    }
    std::string bytes;
    if (!ReadAll(fd, 0, (size_t)st.st_size, bytes)) {
        // Writes made now could be undone by what it holds, at a later start that can read it.
        readOnly_ = true;
        Log::Error("settings: cannot read " + Quoted(j->path) + ": " + std::strerror(errno) + "; progress will not be kept");
        return;
    }
    j->boot = CurrentBoot();
    JournalScan scan = ScanJournal(bytes, j->boot);
    bytes = std::string();
    if (!scan.cut.empty())
        Log::Warning("settings: the entry after the first " + std::to_string(scan.entries.size()) + " in " +
                     Quoted(j->path) + " " + scan.cut + " (a write the program did not finish); it is left out");
    if (scan.earlierBoot != 0)
        Log::Warning("settings: " + Writes(scan.earlierBoot) + " in " + Quoted(j->path) +
                     " made before the machine last started cannot be checked and are left out");

    int rc = SQLITE_OK;
    j->db = OpenDb(path_, SQLITE_OPEN_READWRITE, rc);
    if (j->db && !Execute(j->db, durability == Durability::PowerCut ? "PRAGMA synchronous=FULL" : "PRAGMA synchronous=NORMAL")) {
        sqlite3_close_v2(j->db);
        j->db = nullptr;
    }

    // Newest write of each key, in the order they were made.
    std::map<std::string, PendingWrite> replay;
    for (const auto& [key, write] : scan.entries) replay[key] = write;
    bool stored = replay.empty();
    if (!stored) {
        std::string error;
        stored = CommitBatch(j->db ? j->db : db_, fd, Batch(replay.begin(), replay.end()), error);
        if (stored)
            Log::Info("settings: " + Writes(replay.size()) + " left in " + Quoted(j->path) +
                      " by a run that did not close are stored");
        else
            Log::Error("settings: cannot store the " + Writes(replay.size()) + " left in " + Quoted(j->path) + ": " +
                       error);
    }
    if (!j->db) {
        // No thread: a journal that still holds writes cannot be left to be replayed over the writes to come.
        if (stored) {
            (void)!::ftruncate(fd, 0);
            return skip("cannot open a second connection to " + Quoted(path_));
        }
        readOnly_ = true;
        Log::Error("settings: " + Quoted(path_) + " cannot take the writes of its journal; progress will not be kept");
        CopyJournal();
        return;
    }
    if (stored) {
        // Emptied, so the next round of entries starts on a clean file.
        if (::ftruncate(fd, 0) != 0) {
            // Left as it is, it would be replayed over the writes to come.
            readOnly_ = true;
            Log::Error("settings: cannot empty " + Quoted(j->path) + ": " + std::strerror(errno) +
                       "; progress will not be kept");
            return;
        }
        j->end = 0;
    } else {
        (void)!::ftruncate(fd, scan.end);
        j->end = scan.end;
        j->pending = std::move(replay);
        j->failing = true;
    }
    j->nextSeq = scan.entries.empty() ? 1 : scan.entries.back().second.seq + 1;
    j->stored = stored ? j->nextSeq - 1 : scan.entries.front().second.seq - 1;
    // Entries are stored in mapped pages, with no call into the system: a write() of a game's state
    // cost twice a copy, more after the program slept between moves. The blocks are set aside first,
    // so that storing into a page never needs disk space the file system may not have (which would
    // kill the program); where they cannot be, entries are written. So are entries synced for a power
    // cut: each sync would also take the pages back from the mapping, for the next save to fault in.
    if (durability == Durability::Crash && ::fallocate(fd, 0, 0, (off_t)kMappedSize) == 0) {
        void* mapped = ::mmap(nullptr, kMappedSize, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
        if (mapped != MAP_FAILED) {
            j->map = static_cast<char*>(mapped);
            j->mapSize = kMappedSize;
        }
    }
    try {
        Journal* raw = j.get();
        j->thread = std::thread([raw] { raw->Run(); });
    } catch (const std::system_error& e) {
        if (!j->CaughtUp()) {
            readOnly_ = true;
            Log::Error("settings: cannot start the store's thread (" + std::string(e.what()) +
                       "); progress will not be kept");
            CopyJournal();
            return;
        }
        return skip("cannot start the store's thread: " + std::string(e.what()));
    }
    journal_ = std::move(j);
}

// The writes of one key a journal held, for a store that cannot take them.
struct SqliteSettingsStore::JournalCopy {
    struct Write {
        EntryKind kind;
        long long number;
        std::string text;
    };
    std::map<std::string, Write> writes;  // the newest per key

    const Write* Find(const std::string& key) const {
        auto it = writes.find(key);
        return it == writes.end() ? nullptr : &it->second;
    }
};

// Reads what the journal holds, without changing it, so that a store that cannot take its writes
// shows them: a read-only store would otherwise show older progress than the player made, until a
// start that can write applies them.
void SqliteSettingsStore::CopyJournal() {
    const std::string journal = JournalPath(path_);
    int fd = ::open(journal.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) return;
    struct stat st;
    std::string bytes;
    const bool read = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && ReadAll(fd, 0, (size_t)st.st_size, bytes);
    ::close(fd);
    if (!read) return;
    const JournalScan scan = ScanJournal(bytes, CurrentBoot());
    if (scan.entries.empty()) return;
    auto copy = std::make_unique<JournalCopy>();
    for (const auto& [key, write] : scan.entries) {
        std::string text = write.kind == EntryKind::Text ? bytes.substr((size_t)write.valueAt, write.valueSize) : "";
        copy->writes[key] = {write.kind, write.number, std::move(text)};
    }
    Log::Info("settings: the " + Writes(copy->writes.size()) + " in " + Quoted(journal) +
              " that the database lacks are shown but cannot be stored");
    journalCopy_ = std::move(copy);
}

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
        store->CopyJournal();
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
    store->OpenJournal(durability);
    return store;
}

SqliteSettingsStore::SqliteSettingsStore(sqlite3* db, std::string path) : db_(db), path_(std::move(path)) {}

SqliteSettingsStore::~SqliteSettingsStore() {
    journal_.reset();
    sqlite3_finalize(upsert_);
    sqlite3_finalize(select_);
    sqlite3_close_v2(db_);
}

bool SqliteSettingsStore::Flush() { return journal_ ? journal_->Flush() : true; }

void SqliteSettingsStore::StartCommit() {
    if (!journal_) return;
    {
        std::lock_guard<std::mutex> lock(journal_->mutex);
        if (journal_->CaughtUp()) return;
        journal_->retryNow = true;
    }
    journal_->Kick();
}

bool SqliteSettingsStore::Pending() const {
    if (!journal_) return false;
    std::lock_guard<std::mutex> lock(journal_->mutex);
    return !journal_->CaughtUp();
}

bool SqliteSettingsStore::HasKey(const std::string& key) const {
    if (journal_)
        if (auto write = journal_->Find(key)) return write->kind != EntryKind::Removal;
    if (journalCopy_)
        if (auto write = journalCopy_->Find(key)) return write->kind != EntryKind::Removal;
    return SelectRow(db_, select_, key, [](sqlite3_stmt*) {});
}

std::string SqliteSettingsStore::GetString(const std::string& key, const std::string& defaultValue) const {
    if (journal_) {
        if (auto write = journal_->Find(key)) {
            if (write->kind != EntryKind::Text) return defaultValue;
            // The entry stays in place until the database has it, and only this caller writes entries.
            std::string text;
            if (ReadAll(journal_->fd, write->valueAt, write->valueSize, text)) return text;
            Log::Error("settings: cannot read key " + Quoted(key) + " back from " + Quoted(journal_->path) + ": " +
                       std::strerror(errno));
            return defaultValue;
        }
    }
    if (journalCopy_)
        if (auto write = journalCopy_->Find(key)) return write->kind == EntryKind::Text ? write->text : defaultValue;
    std::string value = defaultValue;
    SelectRow(db_, select_, key, [&](sqlite3_stmt* row) {
        if (sqlite3_column_type(row, 0) != SQLITE_TEXT) return;
        const char* text = reinterpret_cast<const char*>(sqlite3_column_text(row, 0));
        int size = sqlite3_column_bytes(row, 0);
        value = text ? std::string(text, size_t(size)) : std::string();
    });
    return value;
}

int SqliteSettingsStore::GetInt(const std::string& key, int defaultValue) const {
    if (journal_)
        if (auto write = journal_->Find(key)) return write->kind == EntryKind::Number ? int(write->number) : defaultValue;
    if (journalCopy_)
        if (auto write = journalCopy_->Find(key)) return write->kind == EntryKind::Number ? int(write->number) : defaultValue;
    int value = defaultValue;
    SelectRow(db_, select_, key, [&](sqlite3_stmt* row) {
        if (sqlite3_column_type(row, 0) != SQLITE_INTEGER) return;
        sqlite3_int64 number = sqlite3_column_int64(row, 0);
        // Only this store writes the file, so a number outside int was put there by something else.
        if (number >= INT_MIN && number <= INT_MAX) value = int(number);
    });
    return value;
}

bool SqliteSettingsStore::SetString(const std::string& key, const std::string& value) {
    if (journal_) return journal_->Append(key, EntryKind::Text, &value, 0);
    return Write(key, &value, nullptr);
}

bool SqliteSettingsStore::SetInt(const std::string& key, int value) {
    if (journal_) return journal_->Append(key, EntryKind::Number, nullptr, value);
    return Write(key, nullptr, &value);
}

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
    if (journal_) return journal_->Append(key, EntryKind::Removal, nullptr, 0);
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
