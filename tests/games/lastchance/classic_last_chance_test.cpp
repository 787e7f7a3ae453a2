// Game over on the classic board, reached by a player's move: the offer and its countdown, the video,
// and the board clearing itself by the game's rule.
#include <set>

#include "tests/games/boosters/booster_hub_driver.h"
#include "tests/framework/lastchance/last_chance_rule.h"

namespace septet {
namespace {

using testing::BarEntry;
using testing::ClassicBoostersTest;

using Cells = std::set<std::pair<int, int>>;

class ClassicLastChanceTest : public ClassicBoostersTest {
protected:
    // A full board with no two equal neighbours, but for the empty corner (0, 0). Moving the brick
    // beside it into the corner brings one preview brick (a 1) onto the only free cell: the board is
    // full and the game is lost.
    static int Pattern(int x, int y) { return 1 << ((x + 2 * y) % 5 + 1); }

    GameController& LoseTheGame(Coords boardSize, LastChance rule = {}) {
        size = boardSize;
        std::map<std::pair<int, int>, int> bricks;
        for (int x = 0; x < size.x; ++x)
            for (int y = 0; y < size.y; ++y)
                if (x || y) bricks[{x, y}] = Pattern(x, y);
        StoreGame(bricks, {1, 1, 1}, 120);
        GameController& g = StartWithBar({BarEntry("Undo", 0)}, true, rule);
        g.GameOver.Subscribe([this] { ++gameOvers; });
        ClickCell(1, 0);
        ClickCell(0, 0);
        // Until the preview brick has landed; the offer starts in that frame.
        for (int frame = 0; frame < 120 && gameOvers == 0; ++frame) t.RunFrames(1);
        return g;
    }

    float Bar() { return hub->gameOver->BarWidth(); }
    float FullBar() { return hub->gameOver->maskSize; }
    void WatchAndFinish(ShowResult result) {
        ASSERT_TRUE(t.Click(hub->gameOver->lastChanceButton->view()));
        t.ads().Finish(result);
    }

    int gameOvers = 0;
};

TEST_F(ClassicLastChanceTest, ALostGameOpensTheOfferWhoseBarEmptiesInThreeSecondsOfGameTime) {
    GameController& g = LoseTheGame({7, 7});
    ASSERT_EQ(gameOvers, 1);
    ASSERT_TRUE(g.gameState->IsGameOver());
    EXPECT_TRUE(hub->OfferShown());
    EXPECT_FALSE(hub->RestartShown());
    EXPECT_GT(FullBar(), 0);
    EXPECT_NEAR(Bar(), FullBar(), FullBar() * 0.02f);
    // The video is not ready yet, so the panel asked for it.
    EXPECT_EQ(t.ads().loaded, (std::vector<std::string>{"Rewarded_Android"}));
    // Booster buttons take no taps while the game is over.
    EXPECT_NE(t.world().HitTest(t.CentreOf(hub->ButtonOf("Undo").view())), &hub->ButtonOf("Undo").view());

    // Game time stopped: so is the countdown.
    t.world().clock().timeScale = 0;
    const float frozen = Bar();
    t.RunFor(5);
    EXPECT_EQ(Bar(), frozen);
    t.world().clock().timeScale = 1;

    t.RunFor(1);
    EXPECT_NEAR(Bar(), FullBar() * 2 / 3, FullBar() * 0.02f);
    t.RunFor(1.9f);
    EXPECT_GT(Bar(), 0);
    EXPECT_TRUE(hub->OfferShown());
    t.RunFor(0.15f);
    EXPECT_EQ(Bar(), 0);
    EXPECT_TRUE(hub->OfferShown());  // 0.1 s after the bar runs out
    t.RunFor(0.1f);
    EXPECT_FALSE(hub->OfferShown());
    EXPECT_TRUE(hub->RestartShown());
    EXPECT_TRUE(g.gameState->IsGameOver());
}

TEST_F(ClassicLastChanceTest, EachRuleClearsItsPartOfTheLostBoardAndPlayResumesWithoutUndoHistory) {
    struct Case {
        const char* name;
        Coords size;
        LastChance rule;
        Cells cleared;
    } cases[] = {
        {"one middle row of 7", {7, 7}, Rule(LastChanceType::LinesHorizontal, 4, 1), {}},
        {"three middle rows of 7", {7, 7}, Rule(LastChanceType::LinesHorizontal, 4, 3), {}},
        {"two middle columns of 7", {7, 7}, Rule(LastChanceType::LinesVertical, 4, 2), {}},
        {"explosion on 6", {6, 6}, Rule(LastChanceType::Explosion), {}},
        {"cross on 6", {6, 6}, Rule(LastChanceType::CrossLines), {}},
        {"numbers up to 4", {7, 7}, Rule(LastChanceType::Numbers, 4), {}},
    };
    for (int x = 0; x < 7; ++x) {
        cases[0].cleared.insert({x, 3});
        for (int y = 2; y <= 4; ++y) cases[1].cleared.insert({x, y});
        cases[2].cleared.insert({2, x});
        cases[2].cleared.insert({3, x});
    }
    for (int x = 2; x <= 4; ++x)
        for (int y = 2; y <= 4; ++y) cases[3].cleared.insert({x, y});
    for (int i = 0; i < 6; ++i) cases[4].cleared.insert({i, 3}), cases[4].cleared.insert({3, i});
    // After the losing move: the 4 moved to (0, 0) and the preview's 1 landed on (1, 0).
    for (int x = 0; x < 7; ++x)
        for (int y = 0; y < 7; ++y)
            if ((x || y) && Pattern(x, y) <= 4) cases[5].cleared.insert({x, y});
    cases[5].cleared.insert({0, 0});
    cases[5].cleared.insert({1, 0});

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        t.store().DeleteKey(UserProgress::kKey);
        RestartWorld();
        gameOvers = 0;
        GameController& g = LoseTheGame(c.size, c.rule);
        ASSERT_EQ(gameOvers, 1);
        const auto lost = LiveField();
        t.ads().SetReady("Rewarded_Android");
        t.RunFor(1);
        WatchAndFinish(ShowResult::Finished);
        EXPECT_FALSE(hub->gameOver->view().activeSelf());
        t.RunFor(1.5f);

        for (int x = 0; x < c.size.x; ++x)
            for (int y = 0; y < c.size.y; ++y) {
                const bool gone = c.cleared.count({x, y}) == 1;
                EXPECT_EQ(NumberAt(x, y), gone ? 0 : lost[(size_t)(x * c.size.y + y)]) << x << "," << y;
            }
        EXPECT_FALSE(g.gameState->IsGameOver());
        EXPECT_TRUE(g.gameState->fieldSaves.empty());
        EXPECT_FALSE(g.isAnimating);
        EXPECT_EQ(g.gameState->Score(), 120);
        auto stored = StoredState();
        EXPECT_FALSE(stored->isGameOver);
        EXPECT_EQ(stored->field, LiveField());

        // The undo booster finds nothing to undo and is kept.
        UserProgress::Current().OnItemPurchased("ClassicUndo");
        const auto cleared = LiveField();
        ASSERT_TRUE(t.Click(hub->ButtonOf("Undo").view()));
        ASSERT_TRUE(t.Click(Cell(0, 0)));
        EXPECT_EQ(Held("Undo"), 1);
        EXPECT_EQ(LiveField(), cleared);

        // And a brick moves again: into a cleared cell from a neighbour.
        Coords to = {-1, -1}, from = {-1, -1};
        for (int x = 0; x < c.size.x && to.x < 0; ++x)
            for (int y = 0; y < c.size.y && to.x < 0; ++y) {
                if (NumberAt(x, y)) continue;
                for (Coords n : g.GetAdjacentCoords({x, y}))
                    if (NumberAt(n.x, n.y)) {
                        to = {x, y};
                        from = n;
                        break;
                    }
            }
        ASSERT_GE(to.x, 0);
        NumberedBrick* moving = g.field[from].get();
        ClickCell(from.x, from.y);
        ClickCell(to.x, to.y);
        EXPECT_EQ(g.field[to].get(), moving);
        t.RunUntilIdle();
    }
}

TEST_F(ClassicLastChanceTest, WatchingFreezesTheBarAndASkippedVideoGivesNoLastChance) {
    GameController& g = LoseTheGame({7, 7}, Rule(LastChanceType::CrossLines));
    t.ads().SetReady("Rewarded_Android");
    t.RunFor(1);
    ASSERT_TRUE(t.Click(hub->gameOver->lastChanceButton->view()));
    EXPECT_TRUE(hub->gameOver->isWatching);
    const float frozen = Bar();
    EXPECT_NEAR(frozen, FullBar() * 2 / 3, FullBar() * 0.02f);
    t.RunFor(4);
    EXPECT_EQ(Bar(), frozen);
    EXPECT_TRUE(hub->OfferShown());

    const auto lost = LiveField();
    t.ads().Finish(ShowResult::Skipped);
    EXPECT_TRUE(hub->RestartShown());
    EXPECT_FALSE(hub->OfferShown());
    EXPECT_TRUE(hub->gameOver->view().activeSelf());
    t.RunFor(1.5f);
    EXPECT_EQ(LiveField(), lost);
    EXPECT_TRUE(g.gameState->IsGameOver());
}

TEST_F(ClassicLastChanceTest, AVideoThatCannotBeShownOrTheSkipControlEndTheOfferAtOnce) {
    // Not ready: the service reports a failure straight away.
    GameController& g = LoseTheGame({7, 7});
    WatchAndFinish(ShowResult::Finished);
    EXPECT_TRUE(hub->RestartShown());
    EXPECT_TRUE(g.gameState->IsGameOver());
    EXPECT_EQ(t.log().Count("not ready", LogLevel::Info), 1) << "an early tap is no error";
    EXPECT_EQ(t.LogCount("not ready"), 1);

    // A new offer, ended by its skip control.
    hub->gameOver->LastChance();
    EXPECT_TRUE(hub->OfferShown());
    ASSERT_TRUE(t.Click(*hub->gameOver->view().FindDeep("Skip")));
    EXPECT_TRUE(hub->RestartShown());
    t.RunFor(4);
    EXPECT_TRUE(hub->RestartShown());
    EXPECT_TRUE(g.gameState->IsGameOver());
}

TEST_F(ClassicLastChanceTest, NoAdsHeldMeansNoOffer) {
    UserProgress::Current().OnItemPurchased("no_ads");
    GameController& g = LoseTheGame({7, 7});
    ASSERT_TRUE(g.gameState->IsGameOver());
    EXPECT_TRUE(hub->gameOver->view().activeSelf());
    EXPECT_TRUE(hub->RestartShown());
    EXPECT_FALSE(hub->OfferShown());
    EXPECT_TRUE(t.ads().loaded.empty());
}

TEST_F(ClassicLastChanceTest, PlayAgainStartsAFreshBoard) {
    LoseTheGame({7, 7});
    t.RunFor(3.5f);
    ASSERT_TRUE(hub->RestartShown());
    ASSERT_TRUE(t.Click(*hub->gameOver->view().FindDeep("PlayAgain")));
    hub.reset();
    t.RunFrames(2);
    size = {9, 9};  // the reloaded screen's board takes the preset's size
    GameController& fresh = Board();
    EXPECT_FALSE(fresh.gameState->IsGameOver());
    EXPECT_EQ(fresh.gameState->Score(), 0);
    int bricks = 0;
    for (int v : LiveField()) bricks += v ? 1 : 0;
    EXPECT_EQ(bricks, 5);
}

}  // namespace
}  // namespace septet
