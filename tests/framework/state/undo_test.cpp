#include "framework/state/undo.h"

#include "framework/board/field.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "framework/state/user_progress.h"
#include "tests/support/harness.h"

namespace septet {
namespace {

using testing::TestWorld;

// Undo as the booster runs it: the current game's state is in the cache and the progress record loaded.
class UndoExecute : public ::testing::Test {
protected:
    void SetUp() override {
        UserProgress& progress = UserProgress::Current();
        state = progress.SetGameState("Classic", std::make_unique<GameState>());
        progress.SetCurrentGameId("Classic");
        progress.SetCoins(3);
    }

    TestWorld w;
    GameState* state = nullptr;
};

TEST_F(UndoExecute, UndoesOneStepThenCompletesThenWritesBothRecords) {
    state->SetScore(10);
    state->SetField({1, 0});
    state->SaveGameState();
    state->SetScore(30);
    state->SetField({2, 2});
    const int before = w.store().writeCount;

    std::vector<std::string> calls;
    bool undone = Undo::Execute(*state, [&] {
        calls.push_back("complete");
        // The board rebuilds itself here; the writes that follow must carry what it did.
        state->SetNextBricks({4});
    });

    EXPECT_TRUE(undone);
    EXPECT_EQ(calls, (std::vector<std::string>{"complete"}));
    EXPECT_EQ(state->Score(), 10);
    EXPECT_EQ(state->TopScore(), 30);
    EXPECT_EQ(w.store().writeCount - before, 2);
    EXPECT_EQ(w.store().GetString("Classic"), ToJson(*state));
    EXPECT_NE(w.store().GetString("Classic").find(R"("nextBricks":[4])"), std::string::npos);
    EXPECT_EQ(w.store().GetString("UserProgress"), ToJson(UserProgress::Current()));
}

TEST_F(UndoExecute, NothingToUndoStillCompletesAndWrites) {
    state->SetScore(5);
    const std::string unchanged = ToJson(*state);
    const int before = w.store().writeCount;
    int completed = 0;

    EXPECT_FALSE(Undo::Execute(*state, [&] { ++completed; }));
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(ToJson(*state), unchanged);
    EXPECT_EQ(w.store().writeCount - before, 2);
    EXPECT_EQ(w.store().GetString("Classic"), unchanged);

    // Again: the progress record is written, the state, unchanged since its last write, is not.
    EXPECT_FALSE(Undo::Execute(*state, nullptr));
    EXPECT_EQ(w.store().writeCount - before, 3);
    EXPECT_EQ(w.store().GetString("Classic"), unchanged);
}

TEST_F(UndoExecute, WritesTheStateOfTheCurrentGame) {
    // Undo is only offered on the shown game; the key written is the current game's.
    GameState* other = UserProgress::Current().SetGameState("Rings", std::make_unique<GameState>());
    other->SaveGameState();
    Undo::Execute(*other, nullptr);
    EXPECT_TRUE(w.store().HasKey("Classic"));
    EXPECT_FALSE(w.store().HasKey("Rings"));
}

// A brick as the board sees it: destroying it only schedules the view's removal, as the engine does,
// so the object is still alive when ClearGame returns.
struct FakeBrick : Object {
    FakeBrick(std::vector<std::string>& log, std::string name) : log(log), name(std::move(name)) {}
    void Destroy() { log.push_back(name); }
    std::vector<std::string>& log;
    std::string name;
};

TEST(UndoClearGame, DestroysEveryBrickInScanOrderAndEmptiesTheBoard) {
    std::vector<std::string> destroyed;
    std::vector<std::unique_ptr<FakeBrick>> bricks;
    Field<Ref<FakeBrick>> field(3, 2);
    auto place = [&](int x, int y) {
        bricks.push_back(std::make_unique<FakeBrick>(destroyed, std::to_string(x) + "," + std::to_string(y)));
        field.At(x, y) = bricks.back().get();
    };
    place(2, 0);
    place(0, 1);
    place(1, 0);
    place(0, 0);
    place(2, 1);
    // A cell still pointing at a brick that is already gone counts as empty.
    auto gone = std::make_unique<FakeBrick>(destroyed, "gone");
    field.At(1, 1) = gone.get();
    gone.reset();

    Undo::ClearGame(field);

    EXPECT_EQ(destroyed, (std::vector<std::string>{"0,0", "0,1", "1,0", "2,0", "2,1"}));
    for (const Ref<FakeBrick>& cell : field) EXPECT_FALSE(cell);

    Undo::ClearGame(field);
    EXPECT_EQ(destroyed.size(), 5u) << "a cleared board has nothing left to destroy";
}

}  // namespace
}  // namespace septet
