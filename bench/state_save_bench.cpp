// Saving a game state after a long game: a 9 x 9 board after 1,000 and 10,000 moves, one undo
// snapshot pushed per move (the state keeps its newest GameState::kMaxUndoSnapshots). Each iteration
// first plays one more move (a new board, a snapshot pushed, the oldest dropped: not timed), as a game
// does before it saves, so every save differs from the last and formats the one new snapshot.
//
// What the frame pays for a save, against a write of the same bytes to a file at the same durability:
// - the text alone;
// - the program's save of the state (UserProgress::SaveGameState, as the games call it after a move:
//   the text, the look at the text last written, the store's journal entry) at the program's
//   durability (it survives the program's crash), against a plain write(), which survives the crash
//   too;
// - the same with the journal entry synced (it survives a power cut), against write() + fsync().
// The store's thread has caught up before each of those saves (not timed), as it has between a
// player's moves. What that thread then does per save (commit to SQLite, its checkpoints) is measured
// too: a save and the wait for its commit, with the thread's own CPU time per save as a counter.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "framework/state/game_state.h"
#include "framework/state/user_progress.h"
#include "platform/settings_store.h"
#include "platform/world.h"

namespace {

using septet::GameState;
using Durability = septet::SqliteSettingsStore::Durability;

constexpr int kWidth = 9;
constexpr int kHeight = 9;

// One move of a long game: a slightly different full-looking board, three pieces on offer, a score,
// and the snapshot a game pushes.
void PlayMove(GameState& state, int move) {
    std::vector<int> field(kWidth * kHeight);
    for (size_t i = 0; i < field.size(); ++i) field[i] = (int)((i * 7 + (size_t)move * 13) % 11);
    state.SetField(field);
    state.SetNextBricks({1 + move % 5, 2, 4});
    state.SetScore(move * 25);
    state.SaveGameState();
}

// A state as a long game leaves it, with its texts kept as the saves after each move have kept them.
std::unique_ptr<GameState> MakeState(int moves) {
    auto state = std::make_unique<GameState>();
    for (int move = 0; move < moves; ++move) PlayMove(*state, move);
    state->SetThemeId("Default");
    (void)septet::ToJson(*state);
    return state;
}

// Plays the state on by a move a turn.
struct LongGame {
    explicit LongGame(int moves) : state(MakeState(moves)), moves(moves) {}
    GameState& Next() {
        PlayMove(*state, moves++);
        return *state;
    }
    std::unique_ptr<GameState> state;
    int moves;
};

double Seconds(clockid_t clock) {
    timespec ts{};
    clock_gettime(clock, &ts);
    return (double)ts.tv_sec + (double)ts.tv_nsec * 1e-9;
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
        for (const char* name : {"settings.db", "settings.db-wal", "settings.db-shm", "settings.db-writes", "plain.json"})
            std::remove((path_ + "/" + name).c_str());
        if (!path_.empty()) ::rmdir(path_.c_str());
    }
    bool ok() const { return !path_.empty(); }
    std::string File(const char* name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

template <class Work>
void TimeOne(benchmark::State& bench, Work work) {
    auto start = std::chrono::steady_clock::now();
    work();
    bench.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
}

void BM_SerialiseState(benchmark::State& bench) {
    LongGame game((int)bench.range(0));
    size_t bytes = 0;
    for (auto _ : bench) {
        GameState& state = game.Next();
        TimeOne(bench, [&] {
            std::string text = septet::ToJson(state);
            bytes = text.size();
            benchmark::DoNotOptimize(text.data());
        });
    }
    bench.counters["text_bytes"] = (double)bytes;
    bench.SetBytesProcessed((int64_t)bench.iterations() * (int64_t)bytes);
}

std::unique_ptr<septet::SqliteSettingsStore> OpenStore(benchmark::State& bench, const TempDir& dir,
                                                       Durability durability) {
    std::unique_ptr<septet::SqliteSettingsStore> store;
    if (dir.ok()) store = septet::SqliteSettingsStore::Open(dir.File("settings.db"), durability);
    if (!store || !store->journaled()) {
        bench.SkipWithError("cannot open a journaled settings store in the temporary directory");
        return nullptr;
    }
    return store;
}

// The program's save path: a world on the store, whose progress record caches the state, played on by
// a move a turn.
class ProgramSave {
public:
    ProgramSave(std::unique_ptr<septet::SqliteSettingsStore> store, int moves) : store_(store.get()), moves_(moves) {
        septet::WorldServices services;
        services.store = std::move(store);
        world_ = std::make_unique<septet::World>(std::move(services));
        world_->log().echoToStderr = false;
        state_ = septet::UserProgress::Current().SetGameState(kId, MakeState(moves));
    }
    void Next() { PlayMove(*state_, moves_++); }
    // As a game saves after a move.
    void Save() { septet::UserProgress::Current().SaveGameState(kId); }
    septet::SqliteSettingsStore& store() { return *store_; }
    size_t Bytes() const { return store_->GetString(kId).size(); }

private:
    static constexpr const char* kId = "Classic";
    septet::SqliteSettingsStore* store_;
    std::unique_ptr<septet::World> world_;
    GameState* state_ = nullptr;
    int moves_;
};

// The frame's part of a save, with the thread caught up beforehand.
void SaveOnTheFrame(benchmark::State& bench, Durability durability) {
    TempDir dir;
    auto opened = OpenStore(bench, dir, durability);
    if (!opened) return;
    ProgramSave game(std::move(opened), (int)bench.range(0));
    septet::SqliteSettingsStore& store = game.store();
    for (auto _ : bench) {
        game.Next();
        // Waits without sleeping, so that the thread runs on another core and this one stays as warm as
        // the plain write's tight loop keeps it.
        store.StartCommit();
        while (store.Pending()) {
        }
        TimeOne(bench, [&] { game.Save(); });
        if (!store.Pending()) {
            bench.SkipWithError("settings write failed");
            break;
        }
    }
    const size_t bytes = game.Bytes();
    bench.counters["text_bytes"] = (double)bytes;
    bench.SetBytesProcessed((int64_t)bench.iterations() * (int64_t)bytes);
}

void BM_SaveOnTheFrame(benchmark::State& bench) { SaveOnTheFrame(bench, Durability::Crash); }
void BM_SaveOnTheFrameSynced(benchmark::State& bench) { SaveOnTheFrame(bench, Durability::PowerCut); }

// A whole save: the frame's part and the wait for the thread to commit it. The counter is the CPU
// time the store's thread spent per save (the process's CPU time less the benchmark thread's).
void SaveCommitted(benchmark::State& bench, Durability durability) {
    TempDir dir;
    auto opened = OpenStore(bench, dir, durability);
    if (!opened) return;
    ProgramSave game(std::move(opened), (int)bench.range(0));
    septet::SqliteSettingsStore& store = game.store();
    double processCpu = 0, ownCpu = 0;
    for (auto _ : bench) {
        game.Next();
        bool committed = false;
        const double process0 = Seconds(CLOCK_PROCESS_CPUTIME_ID), own0 = Seconds(CLOCK_THREAD_CPUTIME_ID);
        TimeOne(bench, [&] {
            game.Save();
            committed = store.Pending() && store.Flush();
        });
        processCpu += Seconds(CLOCK_PROCESS_CPUTIME_ID) - process0;
        ownCpu += Seconds(CLOCK_THREAD_CPUTIME_ID) - own0;
        if (!committed) {
            bench.SkipWithError("settings write or commit failed");
            break;
        }
    }
    if (bench.iterations() > 0)
        bench.counters["store_thread_ms"] = (processCpu - ownCpu) * 1e3 / (double)bench.iterations();
}

void BM_SaveCommitted(benchmark::State& bench) { SaveCommitted(bench, Durability::Crash); }
void BM_SaveCommittedSynced(benchmark::State& bench) { SaveCommitted(bench, Durability::PowerCut); }

void PlainWrite(benchmark::State& bench, bool sync) {
    TempDir dir;
    int fd = dir.ok() ? ::open(dir.File("plain.json").c_str(), O_CREAT | O_WRONLY | O_TRUNC | O_CLOEXEC, 0600) : -1;
    if (fd < 0) {
        bench.SkipWithError("cannot create a file in the temporary directory");
        return;
    }
    const std::string text[2] = {septet::ToJson(*MakeState((int)bench.range(0))),
                                 septet::ToJson(*MakeState((int)bench.range(0) + 1))};
    size_t turn = 0;
    for (auto _ : bench) {
        const std::string& bytes = text[turn++ % 2];
        ssize_t written = ::pwrite(fd, bytes.data(), bytes.size(), 0);
        if (written != (ssize_t)bytes.size() || (sync && ::fsync(fd) != 0)) {
            bench.SkipWithError("write or fsync failed");
            break;
        }
    }
    ::close(fd);
    bench.counters["text_bytes"] = (double)text[0].size();
    bench.SetBytesProcessed((int64_t)bench.iterations() * (int64_t)text[0].size());
}

void BM_PlainWrite(benchmark::State& bench) { PlainWrite(bench, false); }
void BM_PlainWriteAndFsync(benchmark::State& bench) { PlainWrite(bench, true); }

BENCHMARK(BM_SerialiseState)->Arg(1000)->Arg(10000)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveOnTheFrame)->Arg(1000)->Arg(10000)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveOnTheFrameSynced)->Arg(1000)->Arg(10000)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveCommitted)->Arg(1000)->Arg(10000)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveCommittedSynced)->Arg(1000)->Arg(10000)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainWrite)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainWriteAndFsync)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
