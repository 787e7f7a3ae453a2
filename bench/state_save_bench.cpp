// Saving a game state after a long game: a 9 x 9 board after 1,000 and 10,000 moves, one undo
// snapshot pushed per move (the state keeps its newest GameState::kMaxUndoSnapshots). Serialising alone; serialising and writing through the SQLite settings store (WAL,
// synchronous=NORMAL, so a commit is not synced to disk until a checkpoint); and, as the floors a file
// write sets, a plain write() of the same text to a temporary file with the same durability as the
// store (it survives the program's crash, not a power cut), and a write() + fsync(), which survives
// both.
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
    auto state = MakeState((int)bench.range(0));
    size_t bytes = 0;
    for (auto _ : bench) {
        std::string text = septet::ToJson(*state);
        bytes = text.size();
        benchmark::DoNotOptimize(text.data());
    }
    bench.counters["text_bytes"] = (double)bytes;
    bench.SetBytesProcessed((int64_t)bench.iterations() * (int64_t)bytes);
}

void BM_SerialiseAndStoreInSqlite(benchmark::State& bench) {
    TempDir dir;
    std::unique_ptr<septet::SqliteSettingsStore> store;
    if (dir.ok()) store = septet::SqliteSettingsStore::Open(dir.File("settings.db"));
    if (!store) {
        bench.SkipWithError("cannot open a settings store in the temporary directory");
        return;
    }
    auto state = MakeState((int)bench.range(0));
    size_t bytes = 0;
    for (auto _ : bench) {
        std::string text = septet::ToJson(*state);
        bytes = text.size();
        if (!store->SetString("Classic", text)) {
            bench.SkipWithError("settings write failed");
            break;
        }
    }
    bench.counters["text_bytes"] = (double)bytes;
    bench.SetBytesProcessed((int64_t)bench.iterations() * (int64_t)bytes);
}

void PlainWrite(benchmark::State& bench, bool sync) {
    TempDir dir;
    int fd = dir.ok() ? ::open(dir.File("plain.json").c_str(), O_CREAT | O_WRONLY | O_TRUNC | O_CLOEXEC, 0600) : -1;
    if (fd < 0) {
        bench.SkipWithError("cannot create a file in the temporary directory");
        return;
    }
    const std::string text = septet::ToJson(*MakeState((int)bench.range(0)));
    for (auto _ : bench) {
        ssize_t written = ::pwrite(fd, text.data(), text.size(), 0);
        if (written != (ssize_t)text.size() || (sync && ::fsync(fd) != 0)) {
            bench.SkipWithError("write or fsync failed");
            break;
        }
    }
    ::close(fd);
    bench.counters["text_bytes"] = (double)text.size();
    bench.SetBytesProcessed((int64_t)bench.iterations() * (int64_t)text.size());
}

void BM_PlainWrite(benchmark::State& bench) { PlainWrite(bench, false); }
void BM_PlainWriteAndFsync(benchmark::State& bench) { PlainWrite(bench, true); }

BENCHMARK(BM_SerialiseState)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SerialiseAndStoreInSqlite)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainWrite)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainWriteAndFsync)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
