/*
 * Checks the counters that write a number into the text of their own view: coins, the current
 * game's score and its top score. They read UserProgress when added and then rewrite the text as
 * it changes, so the tests compare texts without running a frame. The score counters follow two
 * things, the current game id and the state behind it, and pick up a state when the id is set.
 */
#include "economy/counters.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "framework/state/user_progress.h"
#include "tests/support/harness.h"

namespace septet {
namespace {

template <class Counter>
Text* AddCounter(View& parent, const std::string& name) {
    View* v = parent.AddChild(name);
    // The text goes on the view before the counter, which fills it as soon as it is added.
    auto* text = v->Add<Text>();
    v->Add<Counter>();
    return text;
}

// The cache owns the state; the returned pointer dies with the next PutState for the same id.
GameState* PutState(const std::string& id, int score, int topScore) {
    auto state = std::make_unique<GameState>();
    state->score = score;
    state->topScore = topScore;
    return UserProgress::Current().SetGameState(id, std::move(state));
}

TEST(CoinsCounter, ShowsTheBalanceAndFollowsIt) {
    testing::TestWorld tw;
    // Written straight into the field before the counter exists, so the first text can only come
    // from reading the balance.
    UserProgress::Current().coins = 12;
    Text* text = AddCounter<CoinsCounter>(tw.world().root(), "Coins");
    EXPECT_EQ(text->text, "12");
    UserProgress::Current().SetCoins(37);
    EXPECT_EQ(text->text, "37");
}

TEST(ScoreCounter, FollowsTheCurrentGameAndItsScore) {
    testing::TestWorld tw;
    UserProgress& progress = UserProgress::Current();
    GameState* classic = PutState("Classic", 10, 50);
    GameState* rings = PutState("Rings", 3, 4);
    progress.SetCurrentGameId("Classic");
    Text* score = AddCounter<ScoreCounter>(tw.world().root(), "Score");
    Text* best = AddCounter<TopScoreCounter>(tw.world().root(), "Best");
    EXPECT_EQ(score->text, "10");
    EXPECT_EQ(best->text, "50");

    // 70 passes the old top score of 50 and raises it as well.
    classic->SetScore(70);
    EXPECT_EQ(score->text, "70");
    EXPECT_EQ(best->text, "70");

    progress.SetCurrentGameId("Rings");
    EXPECT_EQ(score->text, "3");
    EXPECT_EQ(best->text, "4");
    classic->SetScore(90);
    EXPECT_EQ(score->text, "3") << "the previous game's state is no longer followed";
    rings->SetScore(5);
    EXPECT_EQ(score->text, "5");
    EXPECT_EQ(best->text, "5");

    progress.SetCurrentGameId("NoStateYet");
    EXPECT_EQ(score->text, "5") << "nothing to show: the text stays";
    rings->SetScore(8);
    EXPECT_EQ(score->text, "5");
}

TEST(ScoreCounter, SurvivesTheStateBeingReplacedInTheCache) {
    testing::TestWorld tw;
    UserProgress& progress = UserProgress::Current();
    PutState("Classic", 10, 50);
    progress.SetCurrentGameId("Classic");
    View& root = tw.world().root();
    Text* score = AddCounter<ScoreCounter>(root, "Score");
    auto* counter = tw.Find("Score")->Get<ScoreCounter>();

    // A board loading its own state type replaces (and destroys) the cached one.
    GameState* fresh = PutState("Classic", 1, 50);
    // The counter notices that its state is gone instead of keeping a dead pointer, and its value
    // is 0 meanwhile.
    EXPECT_EQ(counter->CurrentGameState(), nullptr);
    EXPECT_EQ(counter->Value(), 0);
    progress.SetCurrentGameId("Classic");  // the board sets the current game when it starts
    EXPECT_EQ(counter->CurrentGameState(), fresh);
    EXPECT_EQ(score->text, "1");

    PutState("Classic", 2, 50);
    tw.world().DestroyImmediate(tw.Find("Score"));  // unsubscribes from nothing that is gone
    // Sets the id once more after the counter is gone; no handler of it may be left to run.
    progress.SetCurrentGameId("Classic");
}

}  // namespace
}  // namespace septet
