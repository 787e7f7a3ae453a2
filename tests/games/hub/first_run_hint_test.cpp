// The first-run hint: shown over a board of a game the player has never moved in, gone for good with
// the first move, whatever restarts, game overs and new boards follow.
#include "framework/kit/first_run_hint.h"
#include "tests/games/falling/falling_test_support.h"
#include "tests/games/hub/hub_test_support.h"

namespace septet {
namespace {

using testing::HubTest;

class FirstRunHintTest : public HubTest {
protected:
    // The hint of the board shown, drawn now (its fade-out over).
    bool HintShown() {
        auto* hint = Board().view().Get<FirstRunHint>();
        if (!hint) ADD_FAILURE() << "no hint on " << Board().GameId();
        View* v = Board().view().Find("FirstRunHint");
        return hint && hint->Showing() && v && v->ActiveInHierarchy() && v->alpha > 0;
    }
    std::string HintLine() {
        View* v = Board().view().Find("FirstRunHint/Text");
        return v && v->Get<Text>() ? v->Get<Text>()->text : "";
    }
};

TEST_F(FirstRunHintTest, ShowsOnAFreshGameAndGoesForGoodWithTheFirstMove) {
    StoreAlmostFullClassic();
    Start();
    t.RunFor(0.5f);
    ASSERT_TRUE(HintShown());
    EXPECT_EQ(HintLine(), "Tap a brick, then an empty cell");
    // It takes no taps: the brick under it is selected as if it were not there.
    const View& hint = t.Require("FirstRunHint");
    View* under = t.world().HitTest(t.CentreOf(hint));
    EXPECT_TRUE(under == nullptr || !under->IsChildOf(&hint));

    // The move that loses the game is a move all the same.
    LoseClassic();
    ASSERT_TRUE(Board().State()->IsGameOver());
    EXPECT_FALSE(HintShown());
    EXPECT_EQ(t.store().GetInt(FirstRunHint::Key("Classic")), 1);

    // Neither a new board after the game over nor a new session brings it back.
    t.RunFor(3.5f);  // the last-chance offer runs out first
    ASSERT_TRUE(t.Click("PlayAgain"));
    t.RunFor(0.5f);
    ASSERT_FALSE(Board().State()->IsGameOver());
    EXPECT_EQ(Board().State()->TopScore(), 0);
    EXPECT_FALSE(HintShown());
    Relaunch();
    t.RunFor(0.5f);
    EXPECT_FALSE(HintShown());
}

TEST_F(FirstRunHintTest, EachGameKeepsItsOwnFlag) {
    // Classic was moved in (by the flag, or by a best score from before the flag was kept); the
    // hexagonal board has never been played.
    struct Case {
        const char* name;
        bool flag;
        int best;
    };
    for (const Case& c : {Case{"flag", true, 0}, Case{"best score", false, 40}}) {
        SCOPED_TRACE(c.name);
        t.store().SetString(UserProgress::kKey, R"({"purchasedItems":["Hexagonal"]})");
        t.store().DeleteKey(FirstRunHint::Key("Classic"));
        if (c.flag) t.store().SetInt(FirstRunHint::Key("Classic"), 1);
        GameState state;
        state.field.assign(81, 0);
        state.field[0] = 2;
        state.nextBricks = {1, 2, 4};
        state.topScore = c.best;
        t.store().SetString("Classic", ToJson(state));
        Relaunch();
        t.RunFor(0.5f);
        ASSERT_EQ(Board().GameId(), "Classic");
        EXPECT_FALSE(HintShown());
        t.Click("Next");
        t.RunFor(0.5f);
        ASSERT_EQ(Board().GameId(), "Hexagonal");
        EXPECT_TRUE(HintShown());
        EXPECT_FALSE(t.store().HasKey(FirstRunHint::Key("Hexagonal")));
        t.Click("Previous");
    }
}

TEST_F(FirstRunHintTest, ShowsOnlyWhileTheBoardIsInPlay) {
    Start();
    t.RunFor(0.5f);
    ASSERT_TRUE(HintShown());
    // Not under the restart question, and back when it closes.
    t.Click("Restart");
    t.RunFor(0.5f);
    EXPECT_FALSE(HintShown());
    t.Press(Key::Escape);
    t.RunFor(0.5f);
    EXPECT_TRUE(HintShown());
    // Nor on a locked game's page, though that game was never played.
    t.Click("Next");
    t.RunFor(0.5f);
    ASSERT_EQ(Board().GameId(), "Hexagonal");
    ASSERT_FALSE(Hub().IsCurrentGameAvailable());
    EXPECT_FALSE(HintShown());
}

TEST_F(FirstRunHintTest, ALostBoardStoredByAnEarlierBuildShowsNoHint) {
    // Full, in a chequer with nothing to merge, and never moved in as far as the store knows.
    std::map<std::pair<int, int>, int> bricks;
    for (int x = 0; x < 9; ++x)
        for (int y = 0; y < 9; ++y) bricks[{x, y}] = (x + y) % 2 ? 4 : 2;
    StoreClassic(bricks, {8, 8, 8});
    Start();
    t.RunFor(0.5f);
    ASSERT_TRUE(Board().State()->IsGameOver());
    EXPECT_FALSE(HintShown());
}

using testing::FallingBoardTest;

TEST_F(FallingBoardTest, FirstRunHintWaitsForThePlayersOwnCommand) {
    GameController_2048Bricks& g = Start();
    auto* hint = g.view().Get<FirstRunHint>();
    ASSERT_NE(hint, nullptr);
    EXPECT_TRUE(hint->Showing());
    // The first brick lands by itself: the player has not moved yet.
    const int landed = (int)g.gameState->fieldSaves.size();
    for (int i = 0; i < 60 * 8 && (int)g.gameState->fieldSaves.size() == landed; ++i) t.RunFrames(1);
    ASSERT_GT((int)g.gameState->fieldSaves.size(), landed);
    EXPECT_TRUE(hint->Showing());
    t.Press(Key::Left);
    EXPECT_FALSE(hint->Showing());
    EXPECT_EQ(t.store().GetInt(FirstRunHint::Key(gameId)), 1);
}

}  // namespace
}  // namespace septet
