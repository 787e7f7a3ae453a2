#include "framework/kit/undo_companion_list.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace septet {
namespace {

// A game's own snapshot record, and a state that keeps one per base snapshot.
class PieceSave : public JsonRecord {
public:
    PieceSave() = default;
    PieceSave(int piece, std::vector<int> tray) : piece(piece), tray(std::move(tray)) {}
    int piece = 0;
    std::vector<int> tray;
    void Members(JsonMembers& m) override {
        m("piece", piece);
        m("tray", tray);
    }
};

class GameStateTray : public GameStateWithUndoRecords<PieceSave> {
public:
    int piece = 0;
    std::vector<int> tray;

    void Members(JsonMembers& m) override {
        GameStateWithUndoRecords::Members(m);
        m("piece", piece);
        m("tray", tray);
    }

protected:
    PieceSave TakeRecord() const override { return {piece, tray}; }
    void PutBack(const PieceSave& save) override {
        piece = save.piece;
        tray = save.tray;
    }
};

// Plays `moves` moves: before move i the score is i * 10 and the piece i.
template <class State>
void Play(State& state, int moves) {
    for (int i = 1; i <= moves; ++i) {
        state.SetScore(i * 10);
        state.piece = i;
        state.tray = {i, i};
        state.SaveGameState();
    }
    state.SetScore(999);
    state.piece = 99;
}

TEST(UndoCompanionList, UndoRestoresBaseAndCompanionTogetherNewestFirst) {
    GameStateTray state;
    Play(state, 3);
    ASSERT_EQ(state.saves.size(), 3u);
    for (int i = 3; i >= 1; --i) {
        SCOPED_TRACE(i);
        ASSERT_TRUE(state.UndoGameState());
        EXPECT_EQ(state.Score(), i * 10);
        EXPECT_EQ(state.piece, i);
        EXPECT_EQ(state.tray, (std::vector<int>{i, i}));
        EXPECT_EQ(state.saves.size(), state.fieldSaves.size());
    }
    // Nothing left: the undo fails and changes nothing.
    state.piece = 7;
    EXPECT_FALSE(state.UndoGameState());
    EXPECT_EQ(state.piece, 7);
    EXPECT_EQ(state.Score(), 10);

    // A restart drops both histories through the virtual ClearSave.
    Play(state, 2);
    state.Reset();
    EXPECT_TRUE(state.fieldSaves.empty());
    EXPECT_TRUE(state.saves.empty());
}

TEST(UndoCompanionList, IsOneJsonMemberAfterTheBaseMembersAndRoundTrips) {
    GameStateTray state;
    EXPECT_EQ(ToJson(state),
              R"({"score":0,"topScore":0,"field":[],"nextBricks":[],"fieldSaves":[],"isGameOver":false,)"
              R"("themeId":"","saves":[],"piece":0,"tray":[]})");
    Play(state, 2);
    const std::string text = ToJson(state);
    EXPECT_NE(text.find(R"("themeId":"","saves":[{"piece":1,"tray":[1,1]},{"piece":2,"tray":[2,2]}],"piece":99)"),
              std::string::npos)
        << text;

    auto back = ParseJson<GameStateTray>(text);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(ToJson(*back), text);
    ASSERT_TRUE(back->UndoGameState());
    EXPECT_EQ(back->piece, 2);
    EXPECT_EQ(back->Score(), 20);
}

// The records' kept texts give the same stored text as formatting every record afresh, through pushes,
// undos, the cap's trimming, reading a stored record back and clearing.
TEST(UndoCompanionList, KeptRecordTextsWriteWhatFreshFormattingWrites) {
    auto check = [](GameStateTray& state, const char* step) {
        SCOPED_TRACE(step);
        std::string fresh;
        JsonCodec<std::vector<PieceSave>>::Write(fresh, state.saves.items());
        const std::string text = ToJson(state);
        const size_t at = text.find("\"saves\":");
        ASSERT_NE(at, std::string::npos) << text;
        EXPECT_EQ(text.substr(at + 8, fresh.size() + 1), fresh + ",") << text;
        EXPECT_EQ(ToJson(state), text);  // a second save from the kept texts
    };
    GameStateTray state;
    check(state, "empty");
    Play(state, 5);
    check(state, "five moves");
    ASSERT_TRUE(state.UndoGameState());
    ASSERT_TRUE(state.UndoGameState());
    check(state, "two undos");
    Play(state, (int)GameState::kMaxUndoSnapshots + 30);
    ASSERT_EQ(state.saves.size(), GameState::kMaxUndoSnapshots);
    check(state, "past the cap");
    auto back = ParseJson<GameStateTray>(ToJson(state));
    ASSERT_NE(back, nullptr);
    check(*back, "read back");
    back->piece = 5;
    back->tray = {7};
    back->SaveGameState();
    ASSERT_TRUE(back->UndoGameState());
    ASSERT_TRUE(back->UndoGameState());
    check(*back, "moves and undos after reading");
    back->Reset();
    check(*back, "cleared");
}

// A stored record whose lists differ in length keeps the newest pairs: the unmatched oldest entries of
// the longer list are dropped when it is read, and every undo then restores a matching pair.
TEST(UndoCompanionList, StoredListsOfDifferentLengthsLoadMatchedFromTheNewestEnd) {
    auto base = [](std::vector<int> scores) {
        std::string out;
        for (int s : scores) out += (out.empty() ? "" : ",") + std::string(R"({"score":)") + std::to_string(s) + "}";
        return R"("fieldSaves":[)" + out + "]";
    };
    auto companions = [](std::vector<int> pieces) {
        std::string out;
        for (int p : pieces) out += (out.empty() ? "" : ",") + std::string(R"({"piece":)") + std::to_string(p) + "}";
        return R"(,"saves":[)" + out + "]";
    };
    struct Case {
        const char* name;
        std::string members;
        std::vector<int> scores;  // undo results, newest first
        std::vector<int> pieces;
    };
    const std::vector<Case> cases = {
        {"more base snapshots", base({10, 20, 30}) + companions({2, 3}), {30, 20}, {3, 2}},
        {"more companions", base({20, 30}) + companions({1, 2, 3}), {30, 20}, {3, 2}},
        {"no companion member", base({10, 20}), {}, {}},
        {"companions only", R"("fieldSaves":[])" + companions({4, 5}), {}, {}},
        {"in step", base({10}) + companions({1}), {10}, {1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto state = ParseJson<GameStateTray>("{" + c.members + R"(,"piece":99})");
        ASSERT_NE(state, nullptr);
        EXPECT_EQ(state->fieldSaves.size(), c.scores.size());
        EXPECT_EQ(state->saves.size(), c.scores.size());
        for (size_t i = 0; i < c.scores.size(); ++i) {
            ASSERT_TRUE(state->UndoGameState());
            EXPECT_EQ(state->Score(), c.scores[i]);
            EXPECT_EQ(state->piece, c.pieces[i]);
        }
        EXPECT_FALSE(state->UndoGameState());
        // Written back, the record is in step.
        auto again = ParseJson<GameStateTray>(ToJson(*state));
        ASSERT_NE(again, nullptr);
        EXPECT_EQ(again->fieldSaves.size(), again->saves.size());
    }
}

TEST(UndoCompanionList, FollowsTheBaseHistoryDownToItsCap) {
    constexpr int kCap = (int)GameState::kMaxUndoSnapshots;
    GameStateTray state;
    Play(state, kCap + 5);
    ASSERT_EQ(state.fieldSaves.size(), (size_t)kCap);
    EXPECT_EQ(state.saves.size(), (size_t)kCap);
    for (int i = kCap + 5; i > 5; --i) {
        ASSERT_TRUE(state.UndoGameState());
        ASSERT_EQ(state.Score(), i * 10);
        ASSERT_EQ(state.piece, i);
    }
    EXPECT_FALSE(state.UndoGameState());

    // The trim on its own drops the oldest records.
    GameStateTray plain;
    Play(plain, 4);
    plain.saves.TrimOldest(2);
    ASSERT_EQ(plain.saves.size(), 2u);
    EXPECT_EQ(plain.saves.items().front().piece, 3);
    EXPECT_EQ(plain.saves.items().back().piece, 4);
}

// Stored records go through the tolerant reader and MendStored, as the progress store loads them.
TEST(UndoCompanionList, MendingAStoredRecordKeepsTheListsInStep) {
    auto load = [](const std::string& text, std::vector<std::string>& mended) {
        auto state = std::make_unique<GameStateTray>();
        std::vector<std::string> dropped;
        std::string error;
        EXPECT_TRUE(ReadStoredJson(text, *state, &error, &dropped)) << error;
        state->MendStored(dropped, mended);
        return state;
    };
    const std::string board = R"("score":7,"topScore":7,"field":[0,2,4],"piece":99)";

    // An unreadable record of the list drops the undo history, not the board.
    std::vector<std::string> mended;
    auto badRecord = load(R"({"fieldSaves":[{"score":1},{"score":2}],"saves":[{"piece":1},{"piece":"x"}],)" + board + "}",
                          mended);
    EXPECT_EQ(mended, (std::vector<std::string>{"the undo history is dropped"}));
    EXPECT_TRUE(badRecord->fieldSaves.empty());
    EXPECT_TRUE(badRecord->saves.empty());
    EXPECT_FALSE(badRecord->IsGameOver());
    EXPECT_EQ(badRecord->GetField(), (std::vector<int>{0, 2, 4}));
    EXPECT_EQ(badRecord->piece, 99);

    // An unreadable base snapshot takes the list with it through the state's ClearSave.
    mended.clear();
    auto badBase = load(R"({"fieldSaves":[{"score":1},{"score":"x"}],"saves":[{"piece":1},{"piece":2}],)" + board + "}",
                        mended);
    EXPECT_TRUE(badBase->fieldSaves.empty());
    EXPECT_TRUE(badBase->saves.empty());
    EXPECT_FALSE(badBase->IsGameOver());

    // A history deeper than the cap keeps its newest pairs.
    GameStateTray deep;
    deep.SetScore(7);
    for (int i = 1; i <= (int)GameState::kMaxUndoSnapshots + 3; ++i) {
        deep.fieldSaves.emplace_back(i, std::vector<int>{}, std::vector<int>{});
        deep.saves.Push({i, {}});
    }
    ASSERT_EQ(deep.saves.size(), GameState::kMaxUndoSnapshots + 3);
    mended.clear();
    auto trimmed = load(ToJson(deep), mended);
    EXPECT_EQ(trimmed->fieldSaves.size(), GameState::kMaxUndoSnapshots);
    EXPECT_EQ(trimmed->saves.size(), GameState::kMaxUndoSnapshots);
    ASSERT_TRUE(trimmed->UndoGameState());
    EXPECT_EQ(trimmed->Score(), (int)GameState::kMaxUndoSnapshots + 3);
    EXPECT_EQ(trimmed->piece, (int)GameState::kMaxUndoSnapshots + 3);
    EXPECT_EQ(trimmed->saves.items().front().piece, 4);
}

}  // namespace
}  // namespace septet
