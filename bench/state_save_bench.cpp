// Saving a game state after a long game: a 9 x 9 board after 1,000 and 10,000 moves, one undo
// snapshot pushed per move (the state keeps its newest GameState::kMaxUndoSnapshots). Serialising
// alone, and serialising and writing through the SQLite settings store, set against a write of the
// same bytes to a file at the same durability:
// - the program's store (WAL, synchronous=NORMAL: a commit survives the program's crash and reaches
//   the disk at the next checkpoint) against a plain write(), which survives the crash too;
// - the store syncing every commit (synchronous=FULL, which survives a power cut) against
//   write() + fsync().
// Each iteration saves the state one move later than the iteration before (two states taken in
// turn), as a game does: SQLite leaves pages whose bytes did not change unwritten, so saving the same
// text again would measure a commit that writes nothing.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "framework/state/game_state.h"
#include "platform/settings_store.h"

namespace {

using septet::GameState;

constexpr int kWidth = 9;
constexpr int kHeight = 9;

// A state as a long game leaves it: a full-looking board, three pieces on offer, and one snapshot per
// move, each a slightly different board.
std::unique_ptr<GameState> MakeState(int snapshots) {
    auto state = std::make_unique<GameState>();
    std::vector<int> field(kWidth * kHeight);
    for (int move = 0; move < snapshots; ++move) {
        for (size_t i = 0; i < field.size(); ++i) field[i] = (int)((i * 7 + (size_t)move * 13) % 11);
        state->SetField(field);
        state->SetNextBricks({1 + move % 5, 2, 4});
        state->SetScore(move * 25);
        state->SaveGameState();
    }
    state->SetThemeId("Default");
    return state;
}

// The texts of a state after `moves` moves and after one move more, saved in turn.
struct TwoSaves {
    explicit TwoSaves(int moves) : text{septet::ToJson(*MakeState(moves)), septet::ToJson(*MakeState(moves + 1))} {}
    const std::string& operator[](size_t i) const { return text[i % 2]; }
    std::string text[2];
};

// A folder of its own under the temporary directory, removed with its files at the end.
class TempDir {
public:
    TempDir() {
        const char* base = std::getenv("TMPDIR");
        std::string pattern = std::string(base && *base ? base : "/tmp") + "/septet_state_bench_XXXXXX";
        std::vector<char> buf(pattern.begin(), pattern.end());
        buf.push_back('\0');
        if (::mkdtemp(buf.data())) path_ = buf.data();
    }
    ~TempDir() {
        for (const char* name : {"settings.db", "settings.db-wal", "settings.db-shm", "plain.json"})
            std::remove((path_ + "/" + name).c_str());
        if (!path_.empty()) ::rmdir(path_.c_str());
    }
    bool ok() const { return !path_.empty(); }
    std::string File(const char* name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

void BM_SerialiseState(benchmark::State& bench) {
    std::unique_ptr<GameState> states[2] = {MakeState((int)bench.range(0)), MakeState((int)bench.range(0) + 1)};
    size_t bytes = 0, turn = 0;
    for (auto _ : bench) {
        std::string text = septet::ToJson(*states[turn++ % 2]);
        bytes = text.size();
        benchmark::DoNotOptimize(text.data());
    }
    bench.counters["text_bytes"] = (double)bytes;
    bench.SetBytesProcessed((int64_t)bench.iterations() * (int64_t)bytes);
}

void StoreInSqlite(benchmark::State& bench, septet::SqliteSettingsStore::Durability durability) {
    TempDir dir;
    std::unique_ptr<septet::SqliteSettingsStore> store;
    if (dir.ok()) store = septet::SqliteSettingsStore::Open(dir.File("settings.db"), durability);
    if (!store) {
        bench.SkipWithError("cannot open a settings store in the temporary directory");
        return;
    }
    std::unique_ptr<GameState> states[2] = {MakeState((int)bench.range(0)), MakeState((int)bench.range(0) + 1)};
    size_t bytes = 0, turn = 0;
    for (auto _ : bench) {
        std::string text = septet::ToJson(*states[turn++ % 2]);
        bytes = text.size();
        if (!store->SetString("Classic", text)) {
            bench.SkipWithError("settings write failed");
            break;
        }
    }
    bench.counters["text_bytes"] = (double)bytes;
    bench.SetBytesProcessed((int64_t)bench.iterations() * (int64_t)bytes);
}

void BM_SerialiseAndStoreInSqlite(benchmark::State& bench) {
    StoreInSqlite(bench, septet::SqliteSettingsStore::Durability::Crash);
}
void BM_SerialiseAndStoreInSqliteSynced(benchmark::State& bench) {
    StoreInSqlite(bench, septet::SqliteSettingsStore::Durability::PowerCut);
}

void PlainWrite(benchmark::State& bench, bool sync) {
    TempDir dir;
    int fd = dir.ok() ? ::open(dir.File("plain.json").c_str(), O_CREAT | O_WRONLY | O_TRUNC | O_CLOEXEC, 0600) : -1;
    if (fd < 0) {
        bench.SkipWithError("cannot create a file in the temporary directory");
        return;
    }
    const TwoSaves saves((int)bench.range(0));
    size_t turn = 0;
    for (auto _ : bench) {
        const std::string& text = saves[turn++];
        ssize_t written = ::pwrite(fd, text.data(), text.size(), 0);
        if (written != (ssize_t)text.size() || (sync && ::fsync(fd) != 0)) {
            bench.SkipWithError("write or fsync failed");
            break;
        }
    }
    ::close(fd);
    bench.counters["text_bytes"] = (double)saves[0].size();
    bench.SetBytesProcessed((int64_t)bench.iterations() * (int64_t)saves[0].size());
}

void BM_PlainWrite(benchmark::State& bench) { PlainWrite(bench, false); }
void BM_PlainWriteAndFsync(benchmark::State& bench) { PlainWrite(bench, true); }

BENCHMARK(BM_SerialiseState)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SerialiseAndStoreInSqlite)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SerialiseAndStoreInSqliteSynced)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainWrite)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainWriteAndFsync)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
