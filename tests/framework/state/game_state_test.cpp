/*
 * Checks the stored JSON of a game state and how its score, undo history, reset and array
 * accessors behave, on plain objects with no store or cache. SaveGameState pushes the present
 * score, board and pieces onto fieldSaves and UndoGameState takes the newest one back, so the
 * order of setters and snapshots in a test decides what returns. The storage tests write with
 * ToJson, read with ParseJson and compare whole strings. FreshSave and FreshState rebuild a state
 * as records that hold no earlier text, and the long history test compares against them after each
 * kind of change.
 */
#include "framework/state/game_state.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/framework/state/state_test_types.h"

namespace septet {
namespace {

using testing::GameStateSample;

// Fixes the member order, the spacing and the rule that empty members are written out. A default
// state and one read from an empty object must both give this text.
constexpr const char* kNewState =
    R"({"score":0,"topScore":0,"field":[],"nextBricks":[],"fieldSaves":[],"isGameOver":false,"themeId":""})";

// Renaming a member would make text already stored lose it, because unknown members are ignored
// and absent ones keep their new values. Whole-string comparison makes such a change show up here.
TEST(GameStateJson, NewRecordsHaveTheExactStoredForm) {
    EXPECT_EQ(ToJson(GameState{}), kNewState);
    EXPECT_EQ(ToJson(GameSave{}), R"({"score":0,"field":[],"nextBricks":[]})");
    // A game's own members follow every base member.
    EXPECT_EQ(ToJson(GameStateSample{}),
              R"({"score":0,"topScore":0,"field":[],"nextBricks":[],"fieldSaves":[],"isGameOver":false,)"
              R"("themeId":"","level":0,"tray":[],"traySaves":[]})");
}

TEST(GameStateJson, FilledStateRoundTripsAsExactText) {
    GameStateSample state;
    state.SetScore(40);
    state.SetField({0, 2, 4, 0});
    state.SetNextBricks({8, 2});
    // The snapshot holds score 40. The later 12 lowers only the current score, so the text has
    // score 12, topScore 40 and a snapshot of 40.
    state.SaveGameState();
    state.SetScore(12);
    state.SetIsGameOver(true);
    state.SetThemeId("Dark \"night\"");
    state.level = 3;
    state.tray = {1, 1};
    state.traySaves.emplace_back(5, std::vector<int>{9}, std::vector<int>{});

    const std::string text = ToJson(state);
    EXPECT_EQ(text,
              R"({"score":12,"topScore":40,"field":[0,2,4,0],"nextBricks":[8,2],)"
              R"("fieldSaves":[{"score":40,"field":[0,2,4,0],"nextBricks":[8,2]}],"isGameOver":true,)"
              R"("themeId":"Dark \"night\"","level":3,"tray":[1,1],)"
              R"("traySaves":[{"score":5,"field":[9],"nextBricks":[]}]})");

    std::string error;
    auto back = ParseJson<GameStateSample>(text, &error);
    ASSERT_NE(back, nullptr) << error;
    EXPECT_EQ(ToJson(*back), text);
}

TEST(GameStateJson, MissingMembersKeepNewValuesAndUnknownOnesAreIgnored) {
    // As written by an older build that had no pieces, snapshots, flag or theme yet.
    auto old = ParseJson<GameStateSample>(R"({"score":4,"topScore":9,"field":[1,0,2],"retired":[true]})");
    ASSERT_NE(old, nullptr);
    EXPECT_EQ(old->Score(), 4);
    EXPECT_EQ(old->TopScore(), 9);
    EXPECT_EQ(old->GetField(), (std::vector<int>{1, 0, 2}));
    EXPECT_TRUE(old->GetNextBricks().empty());
    EXPECT_TRUE(old->fieldSaves.empty());
    EXPECT_FALSE(old->IsGameOver());
    EXPECT_EQ(old->ThemeId(), "");
    EXPECT_EQ(old->level, 0);

    auto empty = ParseJson<GameState>("{}");
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(ToJson(*empty), kNewState);
}

TEST(GameStateScore, WritesKeepTheBestScoreAndAlwaysRaise) {
    GameState state;
    // Written past SetScore, which leaves the score at 0 while the best is already 25.
    state.topScore = 25;
    int raised = 0;
    state.StateUpdate.Subscribe([&] { ++raised; });

    struct Step {
        int value;
        int score;
        int topScore;
    };
    // The second 10 shows that an unchanged value still raises the event. 30 passes the best of 25
    // and lifts it, and 0 lowers the score but leaves the best at 30.
    const Step steps[] = {{10, 10, 25}, {10, 10, 25}, {30, 30, 30}, {0, 0, 30}};
    for (const Step& step : steps) {
        state.SetScore(step.value);
        EXPECT_EQ(state.Score(), step.score) << "after writing " << step.value;
        EXPECT_EQ(state.TopScore(), step.topScore) << "after writing " << step.value;
    }
    EXPECT_EQ(raised, 4);
}

TEST(GameStateUndo, SnapshotsComeBackNewestFirstThenUndoFails) {
    GameState state;
    for (int move = 1; move <= 3; ++move) {
        state.SetScore(move * 10);
        state.SetField({move, 0, move});
        state.SetNextBricks({move});
        state.SaveGameState();
    }
    // These values are never saved as a snapshot, so the first undo must replace 99 with the 30 of
    // move 3.
    state.SetScore(99);
    state.SetField({7, 7, 7});
    state.SetNextBricks({5, 5});

    for (int move = 3; move >= 1; --move) {
        ASSERT_TRUE(state.UndoGameState());
        EXPECT_EQ(state.Score(), move * 10);
        EXPECT_EQ(state.GetField(), (std::vector<int>{move, 0, move}));
        EXPECT_EQ(state.GetNextBricks(), (std::vector<int>{move}));
    }
    // A refused undo must leave every stored member as it was, hence the comparison of the full
    // text around the call.
    const std::string before = ToJson(state);
    EXPECT_FALSE(state.UndoGameState());
    EXPECT_EQ(ToJson(state), before);
}

TEST(GameStateUndo, RestoresScoreDirectlyAndResumesALostGame) {
    GameState state;
    state.SetScore(20);
    state.SaveGameState();
    state.SetScore(50);
    state.SetIsGameOver(true);
    // Subscribed after the setters, so the count covers the undo alone. Undo restores the score
    // without raising StateUpdate, and a caller cannot rely on that event to refresh.
    int raised = 0;
    state.StateUpdate.Subscribe([&] { ++raised; });

    ASSERT_TRUE(state.UndoGameState());
    EXPECT_EQ(state.Score(), 20);
    // The best of 50 was reached before the undo and stays, since a snapshot carries no best
    // score.
    EXPECT_EQ(state.TopScore(), 50);
    EXPECT_FALSE(state.IsGameOver());
    EXPECT_EQ(raised, 0);
}

TEST(GameStateUndo, HistoryKeepsTheNewestSnapshotsUpToTheCap) {
    GameState state;
    state.SetField(std::vector<int>(81, 2));
    // With 50 saves more than the cap, scores 0 to 49 are dropped and the oldest one left is 50.
    const int moves = (int)GameState::kMaxUndoSnapshots + 50;
    for (int i = 0; i < moves; ++i) {
        state.SetScore(i);
        state.SaveGameState();
    }
    ASSERT_EQ(state.fieldSaves.size(), GameState::kMaxUndoSnapshots);
    EXPECT_EQ(state.fieldSaves.front().score, 50) << "the oldest snapshots go first";
    EXPECT_EQ(state.fieldSaves.back().score, moves - 1);
    auto back = ParseJson<GameState>(ToJson(state));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(ToJson(*back), ToJson(state));
    // Every snapshot kept can be undone, newest first.
    int undone = 0;
    while (state.UndoGameState()) ++undone;
    EXPECT_EQ(undone, (int)GameState::kMaxUndoSnapshots);
    EXPECT_EQ(state.Score(), 50);
}

// The state's members written by the generic record writer, every snapshot formatted afresh: the text a
// save must give, whatever the state kept from earlier saves.
struct FreshSave : JsonRecord {
    explicit FreshSave(const GameSave& s) : score(s.score), field(s.field), nextBricks(s.nextBricks) {}
    FreshSave() = default;
    int score = 0;
    std::vector<int> field, nextBricks;
    // The order of these calls is the order in the text, so it must follow the order in which
    // GameSave is written.
    void Members(JsonMembers& m) override {
        m("score", score);
        m("field", field);
        m("nextBricks", nextBricks);
    }
};

// Copies the members when it is built and does not follow later changes, so each comparison needs
// a new one.
struct FreshState : JsonRecord {
    explicit FreshState(const GameState& s)
        : score(s.score), topScore(s.topScore), field(s.field), nextBricks(s.nextBricks), isGameOver(s.isGameOver),
          themeId(s.themeId) {
        // Going through FreshSave copies only the three values of a snapshot, so no text held by a
        // GameSave can reach the reference.
        for (const GameSave& save : s.fieldSaves) fieldSaves.emplace_back(save);
    }
    int score, topScore;
    std::vector<int> field, nextBricks;
    std::vector<FreshSave> fieldSaves;
    bool isGameOver;
    std::string themeId;
    void Members(JsonMembers& m) override {
        m("score", score);
        m("topScore", topScore);
        m("field", field);
        m("nextBricks", nextBricks);
        m("fieldSaves", fieldSaves);
        m("isGameOver", isGameOver);
        m("themeId", themeId);
    }
};

TEST(GameStateJson, SavesFromKeptSnapshotTextsMatchAFreshWriteThroughAGame) {
    GameState state;
    state.SetThemeId("Sea");
    // Lives outside the lambda and keeps counting from one play to the next, so later moves go on
    // producing new values.
    int move = 0;
    auto play = [&](int moves) {
        for (int i = 0; i < moves; ++i, ++move) {
            std::vector<int> field(81);
            // Cells run from 0 to 10, times 1024 on every third move, so texts vary in length too.
            // Cell 0 is 13 % 11 = 2 at move 1, and 39 % 11 = 6 times 1024 = 6144 at move 3.
            for (size_t c = 0; c < field.size(); ++c) field[c] = (int)((c * 7 + (size_t)move * 13) % 11) * (move % 3 ? 1 : 1024);
            state.SetField(field);
            state.SetNextBricks({move % 5, -move});
            state.SetScore(move * 25 - 40);
            state.SaveGameState();
            // A save after every move, as the games make them.
            ASSERT_EQ(ToJson(state), ToJson(FreshState(state))) << "after move " << move;
        }
    };
    play(30);
    // Leaves 18 of the 30 snapshots, so the next play adds to a shortened history and then runs 38
    // past the cap.
    for (int i = 0; i < 12; ++i) ASSERT_TRUE(state.UndoGameState());
    EXPECT_EQ(ToJson(state), ToJson(FreshState(state))) << "after undoing";
    play((int)GameState::kMaxUndoSnapshots + 20);
    ASSERT_EQ(state.fieldSaves.size(), GameState::kMaxUndoSnapshots) << "the cap trimmed the oldest";
    state.SetIsGameOver(true);
    EXPECT_EQ(ToJson(state), ToJson(FreshState(state)));

    // Read back from the text, then played on: the loaded snapshots give the text they were read from.
    auto loaded = ParseJson<GameState>(ToJson(state));
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(ToJson(*loaded), ToJson(FreshState(*loaded)));
    EXPECT_EQ(ToJson(*loaded), ToJson(state));
    // Undoing and saving again puts a newly made snapshot behind loaded ones, which mixes both
    // kinds in one history.
    ASSERT_TRUE(loaded->UndoGameState());
    loaded->SaveGameState();
    EXPECT_EQ(ToJson(*loaded), ToJson(FreshState(*loaded)));

    // A snapshot replaced whole carries its own text; the history read over a kept one is read afresh.
    state.fieldSaves[3] = GameSave(7, {1, 2}, {3});
    EXPECT_EQ(ToJson(state), ToJson(FreshState(state)));
    ASSERT_TRUE(FromJson(R"({"fieldSaves":[{"score":5}]})", state));
    EXPECT_EQ(ToJson(state), ToJson(FreshState(state)));
    state.ClearSave();
    EXPECT_EQ(ToJson(state), ToJson(FreshState(state)));

    // The history's text kept between saves: a long game (the cap drops the oldest at every move, and
    // the kept text sheds what it dropped), snapshots swapped, one taken out, another state's history.
    play(3 * (int)GameState::kMaxUndoSnapshots);
    // The swap leaves the number of snapshots unchanged, so comparing sizes alone would not reveal
    // that a kept text is out of date.
    std::swap(state.fieldSaves[0], state.fieldSaves[1]);
    EXPECT_EQ(ToJson(state), ToJson(FreshState(state))) << "swapped";
    state.fieldSaves.erase(state.fieldSaves.begin() + 50);
    EXPECT_EQ(ToJson(state), ToJson(FreshState(state))) << "one taken out";
    play(3);
    loaded->fieldSaves = state.fieldSaves;
    EXPECT_EQ(ToJson(*loaded), ToJson(FreshState(*loaded))) << "another state's history";
    ASSERT_TRUE(loaded->UndoGameState());
    EXPECT_EQ(ToJson(*loaded), ToJson(FreshState(*loaded)));
    // Undoing in the loaded state must not affect the state its history was copied from.
    EXPECT_EQ(ToJson(state), ToJson(FreshState(state)));
}

TEST(GameStateReset, EndsTheGameAndDropsEveryUndoListButKeepsTheBoard) {
    GameStateSample state;
    state.SetScore(30);
    state.SetField({1, 2, 3});
    state.SetNextBricks({4});
    state.SaveGameState();
    // Only the subclass knows this list, so Reset, which the subclass does not define, empties it
    // only through the virtual ClearSave.
    state.traySaves.emplace_back();

    state.Reset();
    EXPECT_TRUE(state.IsGameOver());
    EXPECT_TRUE(state.fieldSaves.empty());
    EXPECT_TRUE(state.traySaves.empty()) << "Reset must reach the game's own ClearSave";
    EXPECT_EQ(state.Score(), 30);
    EXPECT_EQ(state.GetField(), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(state.GetNextBricks(), (std::vector<int>{4}));
    EXPECT_FALSE(state.UndoGameState());
}

TEST(GameStateArrays, BoardAndPiecesAreCopiedBothWays) {
    GameState state;
    std::vector<int> board{1, 2};
    state.SetField(board);
    board[0] = 9;
    std::vector<int> out = state.GetField();
    out[1] = 9;
    EXPECT_EQ(state.GetField(), (std::vector<int>{1, 2}));

    state.SetNextBricks({3});
    state.SaveGameState();
    // Changes the returned list and then the state's own; the snapshot taken before both must
    // still hold 3.
    state.GetNextBricks().push_back(4);
    state.SetNextBricks({8});
    EXPECT_EQ(state.fieldSaves.back().nextBricks, (std::vector<int>{3})) << "a snapshot must not alias the state";
}

}  // namespace
}  // namespace septet
