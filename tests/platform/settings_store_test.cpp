#include "platform/settings_store.h"

#include <gtest/gtest.h>

#include <sqlite3.h>
#include <sys/stat.h>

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
        std::string pattern = (fs::temp_directory_path() / "septet_settings_XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir = pattern;
    }
    void TearDown() override {
        Log::SetCurrent(nullptr);
        std::error_code ignored;
        fs::remove_all(dir, ignored);
    }

    int Errors() const { return log.Count("", true); }
    std::string PathOf(const std::string& name) const { return (dir / name).string(); }

    Log log;
    fs::path dir;
};

std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteBytes(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out << bytes;
}

// ---------------------------------------------------------------------------------------------------
// The contract both stores keep, on one table of writes and the reads they must give.

const std::string kInjection = "x'); DROP TABLE settings; --";
const std::string kQuoted = "say \"hi\" and 'bye'";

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
    ASSERT_TRUE(store.DeleteKey("never"));
    ASSERT_TRUE(store.SetString(kInjection, kQuoted));
    ASSERT_TRUE(store.SetString(kQuoted, kInjection));
    ASSERT_TRUE(store.SetString("text\xE2\x9C\x93", std::string("nul\0inside", 10)));
}

void ExpectCases(const SettingsStore& store) {
    struct Case {
        std::string key;
        bool has;
        std::string text;  // "?" = the default
        int number;        // -99 = the default
    };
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
    EXPECT_EQ(store.GetString("missing"), "");
    EXPECT_EQ(store.GetInt("missing"), 0);
}

TEST_F(SettingsStoreTest, MemoryStoreKeepsTheContract) {
    MemorySettingsStore store;
    WriteCases(store);
    ExpectCases(store);
    EXPECT_EQ(Errors(), 0);
}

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
        EXPECT_EQ(st.st_mode & 0777, 0600u);
    }
}

// ---------------------------------------------------------------------------------------------------
// Failures

// A second connection that holds the write lock, as another copy of the program would.
class ExclusiveLock {
public:
    explicit ExclusiveLock(const std::string& path) {
        EXPECT_EQ(sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
        EXPECT_EQ(sqlite3_exec(db_, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK)
            << sqlite3_errmsg(db_);
    }
    ~ExclusiveLock() {
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(db_);
    }

private:
    sqlite3* db_ = nullptr;
};

TEST_F(SettingsStoreTest, WriteBlockedByAnotherConnectionIsLoggedOnceAndKeepsTheOldValue) {
    std::string path = PathOf("settings.db");
    auto store = SqliteSettingsStore::Open(path);
    ASSERT_NE(store, nullptr);
    ASSERT_TRUE(store->SetString("progress", "old"));
    ASSERT_TRUE(store->SetInt("coins", 5));
    {
        ExclusiveLock lock(path);
        const std::pair<const char*, std::function<bool()>> writes[] = {
            {"progress", [&] { return store->SetString("progress", "new"); }},
            {"coins", [&] { return store->SetInt("coins", 6); }},
            {"coins", [&] { return store->DeleteKey("coins"); }},
        };
        for (const auto& [key, write] : writes) {
            SCOPED_TRACE(key);
            log.Clear();
            EXPECT_FALSE(write());
            EXPECT_EQ(Errors(), 1);
            EXPECT_EQ(log.Count(std::string("\"") + key + "\"", true), 1);
        }
        // Readers are not blocked by a writer in WAL mode.
        EXPECT_EQ(store->GetString("progress"), "old");
        EXPECT_EQ(store->GetInt("coins"), 5);
    }
    EXPECT_EQ(store->GetString("progress"), "old");
    EXPECT_EQ(store->GetInt("coins"), 5);
    log.Clear();
    EXPECT_TRUE(store->SetString("progress", "new"));
    EXPECT_EQ(store->GetString("progress"), "new");
    EXPECT_EQ(Errors(), 0);
}

TEST_F(SettingsStoreTest, ReadThatFailsIsLoggedAndGivesTheDefault) {
    std::string path = PathOf("settings.db");
    auto store = SqliteSettingsStore::Open(path);
    ASSERT_NE(store, nullptr);
    ASSERT_TRUE(store->SetString("progress", "old"));
    ASSERT_TRUE(store->SetInt("coins", 5));
    // Something else damages the file while the store has it open.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open_v2(path.c_str(), &other, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "DROP TABLE settings", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(other);

    log.Clear();
    EXPECT_EQ(store->GetString("progress", "default"), "default");
    EXPECT_EQ(store->GetInt("coins", -1), -1);
    EXPECT_FALSE(store->HasKey("coins"));
    EXPECT_EQ(Errors(), 3);
    EXPECT_EQ(log.Count("\"progress\"", true), 1);
    EXPECT_EQ(log.Count("\"coins\"", true), 2);
}

TEST_F(SettingsStoreTest, UnusableFileIsLeftUntouchedAndOpenGivesNull) {
    struct Case {
        const char* name;
        std::string bytes;
    };
    std::string header(100, '\0');
    header.replace(0, 16, std::string("SQLite format 3\0", 16));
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
        EXPECT_EQ(SqliteSettingsStore::Open(path), nullptr);
        EXPECT_EQ(Errors(), 1);
        EXPECT_EQ(log.Count(path, true), 1);
        EXPECT_EQ(ReadBytes(path), c.bytes);
    }
}

TEST_F(SettingsStoreTest, DatabaseWithAnotherSettingsTableIsRefused) {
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
    int rows = -1;
    sqlite3_exec(
        db, "SELECT count(*) FROM settings WHERE name = 'a'",
        [](void* out, int, char** values, char**) {
            *static_cast<int*>(out) = std::atoi(values[0]);
            return 0;
        },
        &rows, nullptr);
    sqlite3_close(db);
    EXPECT_EQ(rows, 1);
}

TEST_F(SettingsStoreTest, PlaceThatCannotHoldTheFileGivesNullAndOneErrorLine) {
    const std::string paths[] = {PathOf("missing/settings.db"), dir.string()};
    for (const auto& path : paths) {
        SCOPED_TRACE(path);
        log.Clear();
        EXPECT_EQ(SqliteSettingsStore::Open(path), nullptr);
        EXPECT_EQ(Errors(), 1);
        EXPECT_EQ(log.Count(path, true), 1);
    }
    EXPECT_FALSE(fs::exists(PathOf("missing")));
}

TEST_F(SettingsStoreTest, OpenSettingsStoreFallsBackToAWorkingMemoryStore) {
    std::string path = PathOf("missing/settings.db");
    auto store = OpenSettingsStore(path);
    ASSERT_NE(store, nullptr);
    EXPECT_NE(dynamic_cast<MemorySettingsStore*>(store.get()), nullptr);
    EXPECT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Count(path, true), 1);
    EXPECT_TRUE(store->SetInt("Sfx", 0));
    EXPECT_EQ(store->GetInt("Sfx", 1), 0);

    auto good = OpenSettingsStore(PathOf("settings.db"));
    EXPECT_NE(dynamic_cast<SqliteSettingsStore*>(good.get()), nullptr);
    EXPECT_EQ(Errors(), 1);
}

TEST_F(SettingsStoreTest, MemoryStoreWithFailingWritesLogsOnceAndKeepsTheOldValue) {
    MemorySettingsStore store;
    ASSERT_TRUE(store.SetString("progress", "old"));
    ASSERT_TRUE(store.SetInt("coins", 5));
    EXPECT_EQ(store.writeCount, 2);
    store.failWrites = true;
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
    EXPECT_EQ(store.writeCount, 2);

    store.failWrites = false;
    EXPECT_TRUE(store.SetString("progress", "new"));
    EXPECT_EQ(store.GetString("progress"), "new");
    EXPECT_EQ(store.writeCount, 3);
}

}  // namespace
}  // namespace septet
