/*
 * Pins down what a settings store must do, first with one table of writes and reads for the memory
 * and SQLite versions, then on the SQLite version's files. There a write goes to a journal first,
 * a thread commits it to the database, and reads see it in between; Flush reports whether the
 * commit went through. The failure tests force each state from outside: a second connection with
 * the lock, a child that exits without closing, changed bytes or file modes. The expected log
 * lines are counted exactly, so logging is part of the contract.
 */
#include "platform/settings_store.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

#include "platform/log.h"

namespace septet {
namespace {

namespace fs = std::filesystem;

// Captures the log and gives each test its own folder under the temp directory.
class SettingsStoreTest : public testing::Test {
protected:
    void SetUp() override {
        log.echoToStderr = false;
        Log::SetCurrent(&log);
        // mkdtemp writes the real name over the X characters in place, so it needs a string of its
        // own to change, and that string is the folder's path afterwards.
        std::string pattern = (fs::temp_directory_path() / "septet_settings_XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir = pattern;
    }
    void TearDown() override {
        // The log is a member of the fixture and goes with it, so the global pointer must be
        // cleared first.
        Log::SetCurrent(nullptr);
        // The overload with an error code does not throw, so a folder that cannot be removed does
        // not fail the test.
        std::error_code ignored;
        fs::remove_all(dir, ignored);
    }

    // Error lines since the log was last cleared. Tests compare this with exact numbers, so an
    // extra line fails just as a missing one does.
    int Errors() const { return log.Count("", true); }
    std::string PathOf(const std::string& name) const { return (dir / name).string(); }

    Log log;
    fs::path dir;
};

// Binary mode and stream iterators keep NULs and line ends as they are. A file that cannot be
// opened reads as an empty string.
std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Replaces the whole content. An existing file is truncated rather than made anew, so it keeps its
// mode.
void WriteBytes(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out << bytes;
}

// ---------------------------------------------------------------------------------------------------
// The contract both stores keep, on one table of writes and the reads they must give.

const std::string kInjection = "x'); DROP TABLE settings; --";
// Both kinds of quote, used as a key and as a value together with the string above. Text pasted
// into an SQL statement instead of bound to it would break on one of them.
const std::string kQuoted = "say \"hi\" and 'bye'";

// The order matters: "name" is overwritten, "mixed" changes from an int to a string, and "gone" is
// deleted after it was set. A failed ASSERT leaves this function but not the test that called it,
// so ExpectCases still runs.
void WriteCases(SettingsStore& store) {
    ASSERT_TRUE(store.SetString("name", "Ada"));
    ASSERT_TRUE(store.SetString("name", "Grace"));
    ASSERT_TRUE(store.SetInt("level", 7));
    ASSERT_TRUE(store.SetInt("mixed", 3));
    ASSERT_TRUE(store.SetString("mixed", "three"));
    ASSERT_TRUE(store.SetString("digits", "42"));
    ASSERT_TRUE(store.SetString("empty", ""));
    ASSERT_TRUE(store.SetInt("lowest", INT_MIN));
    ASSERT_TRUE(store.SetInt("highest", INT_MAX));
    ASSERT_TRUE(store.SetString("gone", "soon"));
    ASSERT_TRUE(store.DeleteKey("gone"));
    // Deleting a key that was not there counts as success.
    ASSERT_TRUE(store.DeleteKey("never"));
    ASSERT_TRUE(store.SetString(kInjection, kQuoted));
    ASSERT_TRUE(store.SetString(kQuoted, kInjection));
    // The length is given because a string built from the bare literal would end at the NUL: 3
    // letters, the NUL and 6 letters make 10.
    ASSERT_TRUE(store.SetString("text\xE2\x9C\x93", std::string("nul\0inside", 10)));
}

void ExpectCases(const SettingsStore& store) {
    struct Case {
        std::string key;
        bool has;
        std::string text;  // "?" = the default
        int number;        // -99 = the default
    };
    // A key holds one type at a time, and reading it as the other type gives the default. "digits"
    // holds the text 42, so GetInt returns -99, while "level" holds the int 7, so GetString
    // returns "?". "Name" is absent because keys are case sensitive.
    const Case cases[] = {
        {"name", true, "Grace", -99},
        {"level", true, "?", 7},
        {"mixed", true, "three", -99},
        {"digits", true, "42", -99},
        {"empty", true, "", -99},
        {"lowest", true, "?", INT_MIN},
        {"highest", true, "?", INT_MAX},
        {"gone", false, "?", -99},
        {"never", false, "?", -99},
        {"Name", false, "?", -99},
        {"", false, "?", -99},
        {kInjection, true, kQuoted, -99},
        {kQuoted, true, kInjection, -99},
        {"text\xE2\x9C\x93", true, std::string("nul\0inside", 10), -99},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(store.HasKey(c.key), c.has);
        EXPECT_EQ(store.GetString(c.key, "?"), c.text);
        EXPECT_EQ(store.GetInt(c.key, -99), c.number);
    }
    // Without a default argument, a missing key reads as empty text or 0.
    EXPECT_EQ(store.GetString("missing"), "");
    EXPECT_EQ(store.GetInt("missing"), 0);
}

TEST_F(SettingsStoreTest, MemoryStoreKeepsTheContract) {
    MemorySettingsStore store;
    WriteCases(store);
    ExpectCases(store);
    EXPECT_EQ(Errors(), 0);
}

// The table is read twice: once while the writes may still be on their way to the database, and
// once through a new store that has only what the files kept.
TEST_F(SettingsStoreTest, SqliteStoreKeepsTheContractAcrossReopening) {
    std::string path = PathOf("settings.db");
    {
        auto store = SqliteSettingsStore::Open(path);
        ASSERT_NE(store, nullptr);
        WriteCases(*store);
        ExpectCases(*store);
    }
    auto reopened = SqliteSettingsStore::Open(path);
    ASSERT_NE(reopened, nullptr);
    ExpectCases(*reopened);
    EXPECT_EQ(Errors(), 0);
}

// Looks past the store with a plain connection. SQLite may convert a value to suit its column, so
// the test checks that the digits stay text and the int stays an integer. The store is closed
// first, so that its writes are in the database when the query runs.
TEST_F(SettingsStoreTest, SqliteFileHoldsTextForStringsAndIntegersForInts) {
    std::string path = PathOf("settings.db");
    {
        auto store = SqliteSettingsStore::Open(path);
        ASSERT_NE(store, nullptr);
        store->SetString("digits", "42");
        store->SetInt("level", 7);
    }
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt* stmt = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT key, typeof(value) FROM settings ORDER BY key", -1, &stmt, nullptr),
              SQLITE_OK);
    std::vector<std::string> rows;
    // The rows come sorted by key, so the order in which they were written does not matter to the
    // comparison.
    while (sqlite3_step(stmt) == SQLITE_ROW)
        rows.push_back(std::string(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0))) + "=" +
                       reinterpret_cast<const char*>(sqlite3_column_text(stmt, 1)));
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    EXPECT_EQ(rows, (std::vector<std::string>{"digits=text", "level=integer"}));
}

TEST_F(SettingsStoreTest, SqliteFilesArePrivateToTheUser) {
    std::string path = PathOf("settings.db");
    auto store = SqliteSettingsStore::Open(path);
    ASSERT_NE(store, nullptr);
    ASSERT_TRUE(store->SetString("k", "v"));
    // The write-ahead log and its index exist while the store is open.
    for (const std::string& file : {path, path + "-wal", path + "-shm"}) {
        SCOPED_TRACE(file);
        struct stat st {};
        ASSERT_EQ(stat(file.c_str(), &st), 0);
        // The mask drops the file type bits that st_mode also carries. 0600 lets the owner read
        // and write and gives nobody else access.
        EXPECT_EQ(st.st_mode & 0777, 0600u);
    }
}

// ---------------------------------------------------------------------------------------------------
// Failures

// A second connection that holds the write lock, as another copy of the program would.
class ExclusiveLock {
public:
    // A constructor cannot use the ASSERT macros, so a failure here is recorded and the test goes
    // on. No busy timeout is set, so the lock must be free at once; tests flush the store before
    // they take it.
    explicit ExclusiveLock(const std::string& path) {
        EXPECT_EQ(sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
        EXPECT_EQ(sqlite3_exec(db_, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK)
            << sqlite3_errmsg(db_);
    }
    // Nothing was written in the transaction, so rolling back just gives up the lock.
    ~ExclusiveLock() {
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(db_);
    }

private:
    sqlite3* db_ = nullptr;
};

// Holds the journal's lock, as another running copy of the program would.
class JournalHeld {
public:
    // An flock belongs to the opened file, not to the process, so this one also shuts out a store
    // in the same test. LOCK_NB makes a lock that is already taken fail here instead of hanging.
    explicit JournalHeld(const std::string& path)
        : fd_(open(SqliteSettingsStore::JournalPath(path).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600)) {
        EXPECT_GE(fd_, 0);
        EXPECT_EQ(flock(fd_, LOCK_EX | LOCK_NB), 0);
    }
    // Closing the descriptor releases the lock, since nothing else shares it.
    ~JournalHeld() { close(fd_); }

private:
    int fd_;
};

TEST_F(SettingsStoreTest, WriteBlockedByAnotherConnectionIsKeptInTheJournalAndStoredOnceTheLockGoes) {
    std::string path = PathOf("settings.db");
    {
        auto store = SqliteSettingsStore::Open(path);
        ASSERT_NE(store, nullptr);
        ASSERT_TRUE(store->journaled());
        ASSERT_TRUE(store->SetString("progress", "old"));
        ASSERT_TRUE(store->SetInt("coins", 5));
        // Gets the old values into the database and leaves the thread with nothing to commit, so
        // the lock below can be taken and the later writes are the only ones pending.
        ASSERT_TRUE(store->Flush());
        // Larger than the part of the journal that is mapped, so it is written (as is what follows it).
        const std::string huge(3 << 20, 'h');
        {
            ExclusiveLock lock(path);
            // These writes succeed although the database is locked, because the journal has taken
            // them.
            EXPECT_TRUE(store->SetString("progress", "new"));
            EXPECT_TRUE(store->SetString("huge", huge));
            EXPECT_TRUE(store->SetInt("coins", 6));
            EXPECT_TRUE(store->DeleteKey("coins"));
            EXPECT_TRUE(store->SetString("after", "the huge one"));
            // Read your writes: the journal answers before the database has them.
            EXPECT_EQ(store->GetString("progress"), "new");
            EXPECT_EQ(store->GetString("huge"), huge);
            EXPECT_EQ(store->GetString("after"), "the huge one");
            // "coins" is 5 in the database, 6 in the journal and then deleted there. The read must
            // go by the last of these.
            EXPECT_FALSE(store->HasKey("coins"));
            EXPECT_TRUE(store->Pending());
            EXPECT_FALSE(store->Flush()) << "the commit is refused while the lock is held";
            EXPECT_EQ(Errors(), 1);
            EXPECT_EQ(log.Count(SqliteSettingsStore::JournalPath(path), true), 1);
            // A second refusal in the same run adds no line, so a long lock does not flood the
            // log.
            EXPECT_FALSE(store->Flush());
            EXPECT_EQ(Errors(), 1) << "one line for a run of failures";
        }
        // The lock went with the end of the scope above. The same writes are tried again and
        // stored, and the recovery is logged once.
        EXPECT_TRUE(store->Flush());
        EXPECT_FALSE(store->Pending());
        EXPECT_EQ(log.Count("takes writes again", LogLevel::Info), 1);
    }
    auto reopened = SqliteSettingsStore::Open(path);
    ASSERT_NE(reopened, nullptr);
    EXPECT_EQ(reopened->GetString("progress"), "new");
    EXPECT_EQ(reopened->GetString("huge"), std::string(3 << 20, 'h'));
    EXPECT_EQ(reopened->GetString("after"), "the huge one");
    EXPECT_FALSE(reopened->HasKey("coins"));
    // Still the one error from the refused commit: opening the store again added none.
    EXPECT_EQ(Errors(), 1);
}

TEST_F(SettingsStoreTest, WithTheJournalHeldElsewhereWritesGoStraightToTheDatabase) {
    std::string path = PathOf("settings.db");
    {
        // Makes the database beforehand and closes it again, which also frees the journal for the
        // lock below.
        auto first = SqliteSettingsStore::Open(path);
        ASSERT_NE(first, nullptr);
    }
    JournalHeld held(path);
    auto store = SqliteSettingsStore::Open(path);
    ASSERT_NE(store, nullptr);
    // A journal in use elsewhere is a warning, not a failure: the store opens and works without
    // it.
    EXPECT_FALSE(store->journaled());
    EXPECT_EQ(log.Count("held by another running program", LogLevel::Warning), 1);
    ASSERT_TRUE(store->SetString("progress", "old"));
    ASSERT_TRUE(store->SetInt("coins", 5));
    {
        // Without the journal, a write the database refuses fails at once, as it always did.
        ExclusiveLock lock(path);
        // Each write is paired with the key that its error line must name in quotes.
        const std::pair<const char*, std::function<bool()>> writes[] = {
            {"progress", [&] { return store->SetString("progress", "new"); }},
            {"coins", [&] { return store->SetInt("coins", 6); }},
            {"coins", [&] { return store->DeleteKey("coins"); }},
        };
        for (const auto& [key, write] : writes) {
            SCOPED_TRACE(key);
            // Cleared for each write, so the count of 1 belongs to that write alone.
            log.Clear();
            EXPECT_FALSE(write());
            EXPECT_EQ(Errors(), 1);
            EXPECT_EQ(log.Count(std::string("\"") + key + "\"", true), 1);
        }
        // Readers are not blocked by a writer in WAL mode.
        EXPECT_EQ(store->GetString("progress"), "old");
        EXPECT_EQ(store->GetInt("coins"), 5);
    }
    // With the lock gone, the refused writes must not turn up late: they were reported as failed.
    EXPECT_EQ(store->GetString("progress"), "old");
    EXPECT_EQ(store->GetInt("coins"), 5);
    log.Clear();
    // A refusal does not put the store out of use; the next write goes through.
    EXPECT_TRUE(store->SetString("progress", "new"));
    EXPECT_EQ(store->GetString("progress"), "new");
    EXPECT_EQ(Errors(), 0);
}

// ---------------------------------------------------------------------------------------------------
// The journal

using Durability = SqliteSettingsStore::Durability;

std::string ReadDirectly(const std::string& path, const std::string& key) {
    sqlite3* db = nullptr;
    std::string value = "<none>";
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* stmt = nullptr;
        sqlite3_prepare_v2(db, "SELECT value FROM settings WHERE key = ?1", -1, &stmt, nullptr);
        // SQLITE_TRANSIENT makes SQLite take its own copy of the key.
        sqlite3_bind_text(stmt, 1, key.c_str(), -1, SQLITE_TRANSIENT);
        if (sqlite3_step(stmt) == SQLITE_ROW) value = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        sqlite3_finalize(stmt);
    }
    // Runs after a failed open too, since SQLite may hand back a handle even then; closing null
    // does nothing.
    sqlite3_close(db);
    return value;
}

// Gives -1 for a file that is missing, to tell it from an empty one with size 0.
off_t SizeOf(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 ? st.st_size : -1;
}

// Makes the writes in a child that then dies without closing anything, as a killed program does,
// while another connection keeps the database from taking them: they are in the journal only.
// Returns the child's status (0 when it got that far).
int CrashAfterWrites(const std::string& path, Durability durability, const std::function<void(SettingsStore&)>& writes) {
    pid_t pid = fork();
    if (pid == 0) {
        Log quiet;
        quiet.echoToStderr = false;
        Log::SetCurrent(&quiet);
        auto store = SqliteSettingsStore::Open(path, durability);
        // Each step has its own exit code, since an EXPECT failing in the child would not reach
        // the parent's results.
        if (!store || !store->journaled()) _exit(2);
        sqlite3* db = nullptr;
        if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) _exit(3);
        // The store's own connection may be writing at this moment, so wait up to 5 seconds for
        // the lock.
        sqlite3_busy_timeout(db, 5000);
        // The lock must be held before the first write. Otherwise the store's thread could commit
        // some of the writes and the journal would not be their only copy.
        if (sqlite3_exec(db, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr) != SQLITE_OK) _exit(4);
        writes(*store);
        // _exit runs no destructors, so the store gets no chance to flush or to empty its journal.
        _exit(0);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    // 99 stands for a child that was ended by a signal and so has no exit status.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 99;
}

TEST_F(SettingsStoreTest, WritesLeftInTheJournalByACrashAreStoredAtTheNextOpen) {
    std::string path = PathOf("settings.db");
    const std::string journal = SqliteSettingsStore::JournalPath(path);
    {
        auto store = SqliteSettingsStore::Open(path);
        ASSERT_NE(store, nullptr);
        // "kept" and "gone" start out in the database, so the journal has one value to replace and
        // one to delete.
        ASSERT_TRUE(store->SetString("kept", "from the database"));
        ASSERT_TRUE(store->SetString("gone", "soon"));
    }
    EXPECT_EQ(SizeOf(journal), 0) << "a clean close leaves an empty journal";
    const std::string big(50000, 'x');
    // Larger than the part of the journal that is mapped: it and the entries after it are written.
    const std::string huge(3 << 20, 'h');
    ASSERT_EQ(CrashAfterWrites(path, Durability::Crash,
                               [&](SettingsStore& store) {
                                   store.SetString("UserProgress", big);
                                   store.SetString("huge", huge);
                                   store.SetInt("coins", 9);
                                   store.DeleteKey("gone");
                                   store.SetString("kept", "newer");
                                   for (int i = 0; i < 300; ++i) store.SetString("key" + std::to_string(i), "v" + std::to_string(i));
                                   // "key7" and "key8" each have two entries in the journal, and
                                   // the later one must win.
                                   store.SetString("key7", "again");
                                   store.DeleteKey("key8");
                               }),
              0);
    EXPECT_EQ(ReadDirectly(path, "kept"), "from the database") << "the database did not get the writes";
    EXPECT_GT(SizeOf(journal), 50000);

    auto store = SqliteSettingsStore::Open(path);
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(Errors(), 0);
    // The child makes 307 calls, but the line counts keys: 5 named ones and 300 numbered ones make
    // 305. The second entries for "key7" and "key8" add nothing.
    EXPECT_EQ(log.Count("305 writes left in", LogLevel::Info), 1);
    // The file may keep its length, but no byte of an old entry may be left in it, or a later open
    // could store that entry again.
    EXPECT_EQ(ReadBytes(journal).find_first_not_of('\0'), std::string::npos) << "stored at once, the journal starts empty";
    // Read past the store and without a flush: opening has already put the writes into the
    // database.
    EXPECT_EQ(ReadDirectly(path, "kept"), "newer");
    EXPECT_EQ(store->GetString("UserProgress"), big);
    EXPECT_EQ(store->GetString("huge"), huge);
    EXPECT_EQ(store->GetInt("coins"), 9);
    EXPECT_FALSE(store->HasKey("gone"));
    EXPECT_EQ(store->GetString("kept"), "newer");
    EXPECT_EQ(store->GetString("key0"), "v0");
    EXPECT_EQ(store->GetString("key299"), "v299");
    EXPECT_EQ(store->GetString("key7"), "again");
    EXPECT_FALSE(store->HasKey("key8"));
}

// Each case leaves three entries in the journal, spoils the last one or the bytes after it, and
// opens the store. The first two entries must survive whatever happened to the last.
TEST_F(SettingsStoreTest, AJournalEntryCutShortOrDamagedIsLeftOutAndTheOnesBeforeItAreStored) {
    const std::string lastValue = "the last value, cut or damaged";
    struct Case {
        const char* name;
        Durability durability;
        // Changes the journal's bytes; `last` is where the last entry's value begins, `end` where the entry
        // ends (the file may go on past it, with bytes no entry wrote).
        std::function<void(std::string& bytes, size_t last, size_t end)> damage;
        bool lastKept;
        const char* warning;  // the fragment of the one warning, or null for none
    };
    // The offsets follow an entry's layout: 64 bytes of header, the key, the value and a 16-byte
    // trailer. The header case steps back over the one-byte key "c" and the 64 bytes, then goes 24
    // in. It expects no warning, just like the case with stray bytes after the entries, while a
    // cut or damaged trailer is reported.
    const Case cases[] = {
        {"cut short", Durability::Crash, [](std::string& b, size_t, size_t end) { b.resize(end - 5); }, false,
         "is cut short"},
        {"cut inside the value", Durability::Crash, [](std::string& b, size_t last, size_t) { b.resize(last + 4); },
         false, "is cut short"},
        {"trailer damaged", Durability::Crash, [](std::string& b, size_t, size_t end) { b[end - 1] ^= 0x40; }, false,
         "is cut short"},
        {"synced value damaged", Durability::PowerCut, [](std::string& b, size_t last, size_t) { b[last + 3] ^= 0x01; },
         false, "fails its checksum"},
        {"header damaged", Durability::Crash, [](std::string& b, size_t last, size_t) { b[last - 1 - 64 + 24] ^= 0x01; },
         false, nullptr},
        {"bytes after the entries", Durability::Crash,
         [](std::string& b, size_t, size_t end) {
             // Cuts off what follows the last entry, so that the stray bytes start exactly where a
             // next entry would.
             b.resize(end);
             b += std::string(100, '\x5a');
         },
         true, nullptr},
        {"nothing changed, synced", Durability::PowerCut, [](std::string&, size_t, size_t) {}, true, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string path = PathOf(std::string(c.name) + ".db");
        const std::string journal = SqliteSettingsStore::JournalPath(path);
        {
            auto store = SqliteSettingsStore::Open(path, c.durability);
            ASSERT_NE(store, nullptr);
            // Puts an older value for "c" into the database. When the last journal entry is left
            // out, "c" must read "before" and not the default.
            ASSERT_TRUE(store->SetString("c", "before"));
        }
        ASSERT_EQ(CrashAfterWrites(path, c.durability,
                                   [&](SettingsStore& store) {
                                       store.SetString("a", "first");
                                       store.SetInt("b", 2);
                                       // Written last, so the damage touches this entry and leaves
                                       // those for "a" and "b" whole.
                                       store.SetString("c", lastValue);
                                   }),
                  0);
        std::string bytes = ReadBytes(journal);
        // The search from the back finds the last copy of the value in the file.
        const size_t last = bytes.rfind(lastValue);
        ASSERT_NE(last, std::string::npos);
        // The entry ends 16 bytes after its value, past the trailer.
        c.damage(bytes, last, last + lastValue.size() + 16);
        WriteBytes(journal, bytes);

        log.Clear();
        auto store = SqliteSettingsStore::Open(path, c.durability);
        ASSERT_NE(store, nullptr);
        EXPECT_EQ(Errors(), 0);
        // Exactly one warning for a case that names a fragment, and none for the others.
        EXPECT_EQ(log.Count("", LogLevel::Warning), c.warning ? 1 : 0);
        if (c.warning) {
            EXPECT_EQ(log.Count(c.warning, LogLevel::Warning), 1);
        }
        EXPECT_EQ(store->GetString("a"), "first");
        EXPECT_EQ(store->GetInt("b"), 2);
        EXPECT_EQ(store->GetString("c"), c.lastKept ? lastValue : "before");
        // The store goes on from there.
        ASSERT_TRUE(store->SetString("d", "later"));
        // Closes the store first, so the next one can have the journal and must read "d" from the
        // files. The new write must not get lost behind the spoiled entry.
        store.reset();
        auto again = SqliteSettingsStore::Open(path, c.durability);
        ASSERT_NE(again, nullptr);
        EXPECT_EQ(again->GetString("d"), "later");
        EXPECT_EQ(again->GetString("a"), "first");
    }
}

TEST_F(SettingsStoreTest, TheThreadCatchesUpAndTheJournalStartsOverInsteadOfGrowing) {
    std::string path = PathOf("settings.db");
    const std::string journal = SqliteSettingsStore::JournalPath(path);
    auto store = SqliteSettingsStore::Open(path);
    ASSERT_NE(store, nullptr);
    const std::string value(10000, 'v');
    off_t firstSize = -1;
    for (int i = 0; i < 50; ++i) {
        ASSERT_TRUE(store->SetString("state", value + std::to_string(i)));
        ASSERT_TRUE(store->SetInt("coins", i));
        // Waits until the round is in the database, so the next round can use the journal from its
        // start again.
        ASSERT_TRUE(store->Flush());
        EXPECT_FALSE(store->Pending());
        // The size after one round is the measure for the remaining 49.
        if (i == 0) firstSize = SizeOf(journal);
    }
    EXPECT_EQ(ReadDirectly(path, "state"), value + "49");
    EXPECT_EQ(ReadDirectly(path, "coins"), "49");
    // Two writes a round for 50 rounds would come to more than 500,000 bytes if the entries were
    // kept. From round 10 on the value is also a byte longer, and the size must still be the same.
    EXPECT_EQ(SizeOf(journal), firstSize) << "the journal does not grow";
    // The last value must begin within the first 10,000 bytes. After 49 earlier rounds it would
    // lie near 490,000, and a value that is not found gives npos, which fails too.
    EXPECT_LT(ReadBytes(journal).find(value + "49"), value.size()) << "each round starts at the journal's beginning";
    // Without waiting, the thread commits on its own shortly after.
    ASSERT_TRUE(store->SetString("state", "on its own"));
    // Up to 500 waits of 10 ms, about 5 seconds in all. The loop ends as soon as nothing is
    // pending.
    for (int i = 0; i < 500 && store->Pending(); ++i) usleep(10000);
    EXPECT_FALSE(store->Pending());
    EXPECT_EQ(ReadDirectly(path, "state"), "on its own");
    EXPECT_EQ(Errors(), 0);
}

TEST_F(SettingsStoreTest, ReadThatFailsIsLoggedAndGivesTheDefault) {
    std::string path = PathOf("settings.db");
    auto store = SqliteSettingsStore::Open(path);
    ASSERT_NE(store, nullptr);
    ASSERT_TRUE(store->SetString("progress", "old"));
    ASSERT_TRUE(store->SetInt("coins", 5));
    // Without this the journal could answer the reads below, and they would not reach the damaged
    // database.
    ASSERT_TRUE(store->Flush());
    // Something else damages the file while the store has it open.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open_v2(path.c_str(), &other, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "DROP TABLE settings", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(other);

    log.Clear();
    EXPECT_EQ(store->GetString("progress", "default"), "default");
    EXPECT_EQ(store->GetInt("coins", -1), -1);
    EXPECT_FALSE(store->HasKey("coins"));
    // Each of the three reads logs its own line. "coins" has two of them, one from GetInt and one
    // from HasKey.
    EXPECT_EQ(Errors(), 3);
    EXPECT_EQ(log.Count("\"progress\"", true), 1);
    EXPECT_EQ(log.Count("\"coins\"", true), 2);
}

// The files in the test folder whose names start with the prefix.
std::vector<std::string> FilesStartingWith(const fs::path& dir, const std::string& prefix) {
    std::vector<std::string> out;
    for (const auto& entry : fs::directory_iterator(dir))
        if (const std::string name = entry.path().filename().string(); name.rfind(prefix, 0) == 0 &&
                                                                       !name.ends_with("-wal") && !name.ends_with("-shm"))
            out.push_back(entry.path().string());
    // A directory is listed in no fixed order, so the names are sorted. SQLite's side files are
    // skipped above because they would add to the count of files set aside.
    std::sort(out.begin(), out.end());
    return out;
}

TEST_F(SettingsStoreTest, DamagedFileIsSetAsideWholeAndANewStoreStarts) {
    struct Case {
        const char* name;
        std::string bytes;
    };
    // Starts with the 16 bytes that mark an SQLite file and fills the rest of the 100-byte header
    // with zeros. The file passes for a database at first sight and fails on a closer look.
    std::string header(100, '\0');
    header.replace(0, 16, std::string("SQLite format 3\0", 16));
    // The length 14 in the binary case keeps the NULs at both ends of the literal.
    const Case cases[] = {
        {"text", "{\"coins\": 12}\n"},
        {"binary", std::string("\x00\x01\x02\xff garbage \x00", 14) + std::string(5000, 'x')},
        {"damaged header", header + "not pages"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string path = PathOf(std::string(c.name) + ".db");
        WriteBytes(path, c.bytes);
        log.Clear();
        auto store = SqliteSettingsStore::Open(path);
        ASSERT_NE(store, nullptr);
        EXPECT_FALSE(store->readOnly());
        // The new store under the old name must take writes, not just open.
        EXPECT_TRUE(store->SetString("k", "v"));
        EXPECT_EQ(store->GetString("k"), "v");
        // One line covers the whole event: it names the store's path and the place the old file
        // was moved to.
        EXPECT_EQ(Errors(), 1);
        EXPECT_EQ(log.Count(path, true), 1);
        std::vector<std::string> aside = FilesStartingWith(dir, std::string(c.name) + ".db.broken-");
        // An ASSERT, because the lines below use the first element.
        ASSERT_EQ(aside.size(), 1u);
        // The file is moved and not repaired, so its owner can still get at every byte.
        EXPECT_EQ(ReadBytes(aside[0]), c.bytes);
        EXPECT_EQ(log.Count(aside[0], true), 1) << "the line says where the file went";
    }
}

TEST_F(SettingsStoreTest, StoreWithADamagedIndexPageIsSetAsideBeforeAnyReadFails) {
    std::string path = PathOf("settings.db");
    {
        auto store = SqliteSettingsStore::Open(path);
        ASSERT_NE(store, nullptr);
        // Enough rows that the table and its index reach over several pages, with the index away
        // from the start of the file.
        for (int i = 0; i < 400; ++i) ASSERT_TRUE(store->SetString("key" + std::to_string(i), std::string(60, 'v')));
    }
    int indexRoot = 0, pageSize = 0;
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
        sqlite3_stmt* stmt = nullptr;
        // Asks SQLite for the page where the index begins, so the test does not depend on where
        // that happens to be.
        sqlite3_prepare_v2(db, "SELECT rootpage FROM sqlite_master WHERE type = 'index'", -1, &stmt, nullptr);
        if (sqlite3_step(stmt) == SQLITE_ROW) indexRoot = sqlite3_column_int(stmt, 0);
        sqlite3_finalize(stmt);
        sqlite3_prepare_v2(db, "PRAGMA page_size", -1, &stmt, nullptr);
        if (sqlite3_step(stmt) == SQLITE_ROW) pageSize = sqlite3_column_int(stmt, 0);
        sqlite3_finalize(stmt);
        sqlite3_close(db);
    }
    // Page 1 holds the file header and the schema. A 0 would mean that the query found no index.
    ASSERT_GT(indexRoot, 1);
    ASSERT_GT(pageSize, 0);
    std::string bytes = ReadBytes(path);
    ASSERT_GE(bytes.size(), (size_t)indexRoot * pageSize);
    // Pages count from 1, so page n starts at (n - 1) * pageSize: page 3 of 4096 bytes begins at
    // byte 8192. Just this one page is overwritten, which leaves the header and the schema
    // readable.
    bytes.replace((size_t)(indexRoot - 1) * pageSize, (size_t)pageSize, std::string((size_t)pageSize, '\x5a'));
    WriteBytes(path, bytes);

    log.Clear();
    // The damage has to be found while opening, since a lookup by key would otherwise fail later,
    // in the middle of use.
    auto store = SqliteSettingsStore::Open(path);
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(Errors(), 1);
    EXPECT_EQ(log.Count("is damaged", true), 1);
    std::vector<std::string> aside = FilesStartingWith(dir, "settings.db.broken-");
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(ReadBytes(aside[0]), bytes);
    log.Clear();
    // The new store starts empty, so the old key gives the default, and without an error.
    EXPECT_EQ(store->GetString("key7", "none"), "none");
    EXPECT_TRUE(store->SetString("key7", "again"));
    EXPECT_EQ(store->GetString("key7"), "again");
    EXPECT_EQ(Errors(), 0) << "reads on the new store work";
}

TEST_F(SettingsStoreTest, DatabaseOfSomethingElseIsLeftByteForByteAsItWas) {
    const char* schemas[] = {
        "CREATE TABLE scores(name TEXT, points INT); INSERT INTO scores VALUES('a', 1)",
        "CREATE TABLE settings(name TEXT, data); INSERT INTO settings VALUES('a', 1)",
    };
    for (const char* schema : schemas) {
        SCOPED_TRACE(schema);
        std::string path = PathOf("other.db");
        // Both schemas use the same path, so the file of the round before has to go.
        fs::remove(path);
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(db, schema, nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
        // Taken after the connection is closed, when the file has its final bytes.
        const std::string before = ReadBytes(path);

        log.Clear();
        EXPECT_EQ(SqliteSettingsStore::Open(path), nullptr);
        EXPECT_EQ(Errors(), 1);
        EXPECT_EQ(log.Count(path, true), 1);
        // SQLite records write-ahead mode in the file's header, so switching it on before checking
        // the schema would show up in this comparison.
        EXPECT_EQ(ReadBytes(path), before) << "not even the journal mode changes";
        EXPECT_FALSE(fs::exists(path + "-wal"));
    }
}

TEST_F(SettingsStoreTest, ExistingFileIsMadePrivateAndALinkToNothingMakesAPrivateFile) {
    std::string path = PathOf("settings.db");
    {
        auto store = SqliteSettingsStore::Open(path);
        ASSERT_NE(store, nullptr);
        ASSERT_TRUE(store->SetString("k", "v"));
    }
    // Lets others read the file, as one made by other means might. Opening it must take that away
    // again.
    ASSERT_EQ(chmod(path.c_str(), 0644), 0);
    {
        auto store = SqliteSettingsStore::Open(path);
        ASSERT_NE(store, nullptr);
        EXPECT_EQ(store->GetString("k"), "v");
    }
    struct stat st {};
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    std::string link = PathOf("linked.db");
    std::string target = PathOf("target.db");
    // The target does not exist yet, so opening the link creates it.
    fs::create_symlink(target, link);
    {
        auto store = SqliteSettingsStore::Open(link);
        ASSERT_NE(store, nullptr);
        ASSERT_TRUE(store->SetString("k", "v"));
    }
    // The mode is checked on the target, which is the file that holds the data.
    ASSERT_EQ(stat(target.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

// Runs the check in a child process without root's right to write anything, so that file modes
// hold; returns the child's exit status (0 when every step passed).
int RunUnprivileged(const std::function<int()>& check) {
    pid_t pid = fork();
    if (pid == 0) {
        // Root passes over file modes, which would make the check meaningless. The group has to
        // change first, because after setuid the process no longer has the right to change it. 90
        // tells this failure from the check's own codes.
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(90);
        Log quiet;
        quiet.echoToStderr = false;
        Log::SetCurrent(&quiet);
        // Leaves without unwinding into the test. The child has a copy of the fixture, and its
        // TearDown would delete the folder the parent still needs.
        _exit(check());
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 99;
}

TEST_F(SettingsStoreTest, StoreThatCanBeReadButNotWrittenIsPlayedReadOnly) {
    // The folder and file as a player would have them, then taken away from writing: the file alone,
    // or the folder too (where not even the -shm index can be made).
    for (bool folderToo : {false, true}) {
        SCOPED_TRACE(folderToo ? "read-only folder" : "read-only file");
        fs::path folder = dir / (folderToo ? "ro_folder" : "ro_file");
        fs::create_directory(folder);
        std::string path = (folder / "settings.db").string();
        {
            // Made while everything is still writable, so both keys are in the database before the
            // crash below.
            auto store = SqliteSettingsStore::Open(path);
            ASSERT_NE(store, nullptr);
            ASSERT_TRUE(store->SetString("UserProgress", "{\"coins\":12}"));
            ASSERT_TRUE(store->SetString("gone", "soon"));
        }
        // The last run was killed with writes the database does not have yet: they show.
        ASSERT_EQ(CrashAfterWrites(path, Durability::Crash,
                                   [](SettingsStore& store) {
                                       store.SetString("UserProgress", "{\"coins\":13}");
                                       store.SetInt("videos", 4);
                                       store.DeleteKey("gone");
                                   }),
                  0);
        const std::string journal = SqliteSettingsStore::JournalPath(path);
        ASSERT_EQ(chmod(journal.c_str(), 0444), 0);
        // Copied after the crash, to show later that a read-only start uses the entries without
        // clearing them.
        const std::string journalBefore = ReadBytes(journal);
        ASSERT_EQ(chmod(path.c_str(), 0444), 0);
        // mkdtemp made the test's folder for its owner alone. The unprivileged child has to pass
        // through it to reach the file.
        ASSERT_EQ(chmod(dir.c_str(), 0755), 0);
        // 0555 stops new files from being made in the folder. 0777 leaves that possible, so in the
        // first round it is the file alone that refuses writes.
        ASSERT_EQ(chmod(folder.c_str(), folderToo ? 0555 : 0777), 0);
        const std::string before = ReadBytes(path);
        int status = RunUnprivileged([&] {
            // Each return value marks the step that failed, since the exit status is all that the
            // parent gets. Two stores are opened on the same file, one without a note and one with
            // it.
            auto store = OpenSettingsStore(path);
            std::string note;
            auto noted = OpenSettingsStore(path, &note);
            // The cast gives null if the opening fell back to the memory store, which would have
            // lost the player's progress from view.
            auto* sqlite = dynamic_cast<SqliteSettingsStore*>(store.get());
            if (!sqlite) return 1;
            if (!sqlite->readOnly()) return 2;
            if (store->GetString("UserProgress") != "{\"coins\":13}") return 3;
            // The write must report failure, and the next read must still give the old value: a
            // refused write may not linger in memory.
            if (store->SetString("UserProgress", "{}")) return 4;
            if (store->GetString("UserProgress") != "{\"coins\":13}") return 5;
            if (note != kProgressNotKept) return 6;
            // The int and the deletion exist in the journal alone, so both show that it was read.
            if (store->GetInt("videos") != 4 || store->HasKey("gone")) return 7;
            return 0;
        });
        EXPECT_EQ(status, 0);
        EXPECT_EQ(ReadBytes(path), before);
        EXPECT_EQ(ReadBytes(journal), journalBefore) << "the journal is left for a start that can write";
        // Gives the owner the right to write back, so that TearDown can empty the folder when the
        // tests do not run as root.
        chmod(folder.c_str(), 0700);
    }
}

TEST_F(SettingsStoreTest, DatabaseWithAnotherSettingsTableIsRefusedAndKeepsItsRows) {
    std::string path = PathOf("other.db");
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, "CREATE TABLE settings(name TEXT, data); INSERT INTO settings VALUES('a', 1)",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);

    EXPECT_EQ(SqliteSettingsStore::Open(path), nullptr);
    EXPECT_EQ(Errors(), 1);
    EXPECT_EQ(log.Count(path, true), 1);

    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    // Starts at -1, so a query that fails cannot look like a count.
    int rows = -1;
    sqlite3_exec(
        db, "SELECT count(*) FROM settings WHERE name = 'a'",
        [](void* out, int, char** values, char**) {
            *static_cast<int*>(out) = std::atoi(values[0]);
            // sqlite3_exec hands over values as text, hence the atoi. Any result other than 0
            // would stop the query.
            return 0;
        },
        &rows, nullptr);
    sqlite3_close(db);
    EXPECT_EQ(rows, 1);
}

TEST_F(SettingsStoreTest, PlaceThatCannotHoldTheFileGivesNullAndOneErrorLine) {
    // One path lies in a folder that does not exist, the other is itself a folder.
    const std::string paths[] = {PathOf("missing/settings.db"), dir.string()};
    for (const auto& path : paths) {
        SCOPED_TRACE(path);
        log.Clear();
        EXPECT_EQ(SqliteSettingsStore::Open(path), nullptr);
        EXPECT_EQ(Errors(), 1);
        EXPECT_EQ(log.Count(path, true), 1);
    }
    // Opening must not create the missing folder on the way to failing.
    EXPECT_FALSE(fs::exists(PathOf("missing")));
}

TEST_F(SettingsStoreTest, OpenSettingsStoreFallsBackToAWorkingMemoryStore) {
    std::string path = PathOf("missing/settings.db");
    auto store = OpenSettingsStore(path);
    ASSERT_NE(store, nullptr);
    // The caller gets a store either way. The cast is how the test tells which kind it is.
    EXPECT_NE(dynamic_cast<MemorySettingsStore*>(store.get()), nullptr);
    EXPECT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Count(path, true), 1);
    // The stored 0 differs from the default 1, so the read shows that the memory store really kept
    // it.
    EXPECT_TRUE(store->SetInt("Sfx", 0));
    EXPECT_EQ(store->GetInt("Sfx", 1), 0);

    // Filled beforehand to show that a successful opening clears the note instead of leaving it
    // alone.
    std::string note = "stale";
    auto good = OpenSettingsStore(PathOf("settings.db"), &note);
    EXPECT_NE(dynamic_cast<SqliteSettingsStore*>(good.get()), nullptr);
    EXPECT_EQ(note, "");
    // Still the line from the first opening, as the good one added none.
    EXPECT_EQ(Errors(), 1);
    OpenSettingsStore(path, &note);
    EXPECT_EQ(note, kProgressNotKept);
}

TEST_F(SettingsStoreTest, MemoryStoreWithFailingWritesLogsOnceAndKeepsTheOldValue) {
    MemorySettingsStore store;
    ASSERT_TRUE(store.SetString("progress", "old"));
    ASSERT_TRUE(store.SetInt("coins", 5));
    EXPECT_EQ(store.writeCount, 2);
    store.failWrites = true;
    // The last entry tries a key that does not exist yet, to show that a refused write does not
    // create it.
    const std::pair<const char*, std::function<bool()>> writes[] = {
        {"progress", [&] { return store.SetString("progress", "new"); }},
        {"coins", [&] { return store.SetInt("coins", 6); }},
        {"coins", [&] { return store.DeleteKey("coins"); }},
        {"fresh", [&] { return store.SetString("fresh", "value"); }},
    };
    for (const auto& [key, write] : writes) {
        SCOPED_TRACE(key);
        log.Clear();
        EXPECT_FALSE(write());
        EXPECT_EQ(Errors(), 1);
        EXPECT_EQ(log.Count(std::string("\"") + key + "\"", true), 1);
    }
    EXPECT_EQ(store.GetString("progress"), "old");
    EXPECT_EQ(store.GetInt("coins"), 5);
    EXPECT_FALSE(store.HasKey("fresh"));
    // Refused writes are not counted, so the number stays at the two made before.
    EXPECT_EQ(store.writeCount, 2);

    store.failWrites = false;
    EXPECT_TRUE(store.SetString("progress", "new"));
    EXPECT_EQ(store.GetString("progress"), "new");
    // Two writes from before the failures and this one make 3.
    EXPECT_EQ(store.writeCount, 3);
}

}  // namespace
}  // namespace septet
