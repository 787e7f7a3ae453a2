// The classic board's feedback: "+N" pop-ups over merges and each link of a chain, whose points add up
// to what the score rose by, and "No path" over a cell the selected brick cannot reach. None of it
// keeps the world busy once it has ended, and none of it takes a tap meant for the cells.
#include "tests/games/classic/classic_test_support.h"
#include "tests/games/score_popup_support.h"

namespace septet {
namespace {

using testing::ClassicBoardTest;
using testing::PopupRecorder;
using testing::PopupsOn;

// The canvas point of a board point, as the pop-up view places it.
Vec2 CanvasOf(GameController& g, Vec2 cell) {
    return g.fieldTransform->LocalToWorld().Apply(g.GetBrickPosition(cell) + g.fieldTransform->rect().min());
}

// Pairs of visible pop-ups whose pills overlap.
int OverlappingPopups(View& popups) {
    std::vector<Rect> shown;
    for (size_t i = 0; i < popups.childCount(); ++i) {
        View* v = popups.child(i);
        if (!v->activeSelf() || v->alpha < 0.05f) continue;
        const Vec2 centre = v->anchoredPosition, half = v->sizeDelta * 0.5f;
        shown.push_back({centre.x - half.x, centre.y - half.y, 2 * half.x, 2 * half.y});
    }
    int n = 0;
    for (size_t i = 0; i < shown.size(); ++i)
        for (size_t j = i + 1; j < shown.size(); ++j)
            n += shown[i].x < shown[j].max().x && shown[j].x < shown[i].max().x && shown[i].y < shown[j].max().y &&
                 shown[j].y < shown[i].max().y;
    return n;
}

TEST_F(ClassicBoardTest, AMergeAndEachLinkOfItsChainShowTheirPointsWhereTheyWereMade) {
    struct Case {
        const char* name;
        std::map<std::pair<int, int>, int> bricks;
        std::vector<std::string> texts;
    };
    const Case cases[] = {
        // Three 2s at (4,0)…(6,0); the 2 from (0,0) joins them at (3,0).
        {"merge", {{{0, 0}, 2}, {{4, 0}, 2}, {{5, 0}, 2}, {{6, 0}, 2}}, {"+8"}},
        // The 8 made at (3,0) meets three 8s above it and grows into 32.
        {"chain",
         {{{0, 0}, 2}, {{4, 0}, 2}, {{5, 0}, 2}, {{6, 0}, 2}, {{3, 1}, 8}, {{3, 2}, 8}, {{3, 3}, 8}},
         {"+8", "+32 \xC3\x97" "2"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        t.Restart();  // a fresh world, so no state of the last case is cached
        StoreGame(c.bricks, {1, 1, 1}, 10);
        GameController& g = Start();
        PopupRecorder popups(g);
        ClickCell(0, 0);
        ClickCell(3, 0);
        std::vector<std::string> seen;
        int overlaps = 0;
        for (int frame = 0; frame < 240 && !t.world().IsIdle(); ++frame) {
            t.RunFrames(1);
            for (const std::string& s : PopupsOn(t).Showing())
                if (std::find(seen.begin(), seen.end(), s) == seen.end()) seen.push_back(s);
            overlaps += OverlappingPopups(PopupsOn(t).view());
        }
        // A chain's links stack up rather than cover each other.
        EXPECT_EQ(overlaps, 0);
        EXPECT_EQ(seen, c.texts);
        EXPECT_EQ(popups.Texts(), c.texts);
        for (const ScorePoints& p : popups.shown) EXPECT_EQ(Vec2::Distance(p.cell, Vec2{3, 0}), 0.0f);
        ASSERT_TRUE(t.RunUntilIdle());
        EXPECT_EQ(popups.Total(), g.gameState->Score() - 10);
        EXPECT_TRUE(PopupsOn(t).Showing().empty());
    }
}

TEST_F(ClassicBoardTest, APopUpRisesFromItsCellAndIsGoneWithinItsLife) {
    StoreGame({{{0, 0}, 2}, {{4, 4}, 2}, {{5, 4}, 2}, {{6, 4}, 2}}, {1, 1, 1});
    GameController& g = Start();
    ClickCell(0, 0);
    ClickCell(3, 4);
    View* popup = nullptr;
    for (int frame = 0; frame < 240 && !popup; ++frame) {
        t.RunFrames(1);
        if (!PopupsOn(t).Showing().empty()) popup = t.Find("ScorePopup");
    }
    ASSERT_NE(popup, nullptr);
    const Vec2 cell = CanvasOf(g, Vec2{3, 4});
    const Vec2 start = popup->position().xy();
    EXPECT_LT(Vec2::Distance(start, cell), g.GetWorldBrickSize().y * 0.5f);
    t.RunFor(ScorePopups::kScoreTime / 2);
    EXPECT_GT(popup->position().y, start.y + 30);  // rising
    EXPECT_GT(popup->alpha, 0.5f);
    t.RunFor(ScorePopups::kScoreTime / 2 + 2 * testing::TestWorld::kStep);
    EXPECT_FALSE(popup->activeSelf());
    EXPECT_TRUE(t.world().IsIdle());
}

TEST_F(ClassicBoardTest, ATapOnTheCellUnderAPopUpReachesTheCell) {
    StoreGame({{{0, 0}, 2}, {{4, 4}, 2}, {{5, 4}, 2}, {{6, 4}, 2}}, {1, 1, 1});
    GameController& g = Start();
    ClickCell(0, 0);
    ClickCell(3, 4);
    // Wait for the pop-up, then tap the brick it stands over.
    for (int frame = 0; frame < 240 && PopupsOn(t).Showing().empty(); ++frame) t.RunFrames(1);
    ASSERT_FALSE(PopupsOn(t).Showing().empty());
    t.RunFor(0.1f);
    ASSERT_FALSE(PopupsOn(t).Showing().empty());
    // The press lands on the brick, not on the pop-up over it; the brick is selected once it has popped.
    EXPECT_TRUE(t.Click(g.field.At(3, 4)->view()));
    t.RunFor(0.5f);
    EXPECT_EQ(g.currentBrick.get(), g.field.At(3, 4).get());
}

TEST_F(ClassicBoardTest, NoPathShakesTheTappedCellAndSaysSoOverIt) {
    // (0,0) is closed in by (0,1) and (1,0).
    StoreGame({{{0, 0}, 2}, {{0, 1}, 4}, {{1, 0}, 8}}, {1, 2, 4});
    GameController& g = Start();
    std::vector<Coords> warned;
    g.NoPath.Subscribe([&](Coords c) { warned.push_back(c); });
    ClickCell(0, 0);
    ClickCell(5, 6);
    ASSERT_EQ(warned.size(), 1u);
    EXPECT_EQ(warned[0], (Coords{5, 6}));
    t.RunFrames(3);
    EXPECT_EQ(PopupsOn(t).Showing(), (std::vector<std::string>{"No path"}));
    View& tile = t.Require("Cell_5_6");
    EXPECT_NE(tile.animOffset.x, 0.0f);
    EXPECT_EQ(t.Require("Cell_4_6").animOffset.x, 0.0f);
    // The board itself stays put.
    EXPECT_EQ(g.fieldTransform->animOffset.x, 0.0f);
    View* label = t.Find("ScorePopup");
    ASSERT_NE(label, nullptr);
    EXPECT_LT(Vec2::Distance(label->position().xy(), CanvasOf(g, Vec2{5, 6})), g.GetWorldBrickSize().y);

    t.RunFor(ScorePopups::kLabelTime);
    EXPECT_TRUE(PopupsOn(t).Showing().empty());
    EXPECT_EQ(tile.animOffset.x, 0.0f);
    EXPECT_TRUE(t.world().IsIdle());
}

TEST_F(ClassicBoardTest, AMoveMadeWhileNoPathShowsGoesToTheCellUnderTheWarning) {
    StoreGame({{{0, 0}, 2}, {{0, 1}, 4}, {{1, 0}, 8}}, {1, 2, 4});
    GameController& g = Start();
    ClickCell(0, 0);
    ClickCell(5, 6);
    t.RunFrames(3);
    ASSERT_EQ(PopupsOn(t).Showing(), (std::vector<std::string>{"No path"}));
    // The 4 can get out; sent to the cell under the warning, it goes there.
    ClickCell(0, 1);
    EXPECT_EQ(g.currentBrick.get(), g.field.At(0, 1).get());
    ClickCell(5, 6);
    EXPECT_FALSE(PopupsOn(t).Showing().empty());
    ASSERT_TRUE(t.RunUntilIdle());
    EXPECT_EQ(NumberAt(5, 6), 4);
}

TEST_F(ClassicBoardTest, WhenGameTimeStopsPopUpsAndTheShakeEndAtOnceAndTheWorldGoesIdle) {
    struct Case {
        const char* name;
        std::map<std::pair<int, int>, int> bricks;
        Coords from, to;
    };
    const Case cases[] = {
        {"a merge", {{{0, 0}, 2}, {{4, 4}, 2}, {{5, 4}, 2}, {{6, 4}, 2}}, {0, 0}, {3, 4}},
        {"no path", {{{0, 0}, 2}, {{0, 1}, 4}, {{1, 0}, 8}}, {0, 0}, {5, 6}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        t.Restart();
        StoreGame(c.bricks, {1, 1, 1});
        GameController& g = Start();
        ClickCell(c.from.x, c.from.y);
        ClickCell(c.to.x, c.to.y);
        for (int frame = 0; frame < 240 && PopupsOn(t).Showing().empty(); ++frame) t.RunFrames(1);
        ASSERT_FALSE(PopupsOn(t).Showing().empty());
        // Let the board itself finish; the pop-up is still in flight.
        for (int frame = 0; frame < 60 && g.isAnimating; ++frame) t.RunFrames(1);
        ASSERT_FALSE(PopupsOn(t).Showing().empty());
        const int owner = 0;
        t.world().PauseGameTime(&owner);  // as a panel over the board does
        t.RunFrames(2);
        EXPECT_TRUE(PopupsOn(t).Showing().empty());
        EXPECT_EQ(t.Require("Cell_5_6").animOffset.x, 0.0f);
        EXPECT_TRUE(t.world().IsIdle());
        t.world().ResumeGameTime(&owner);
    }
}

}  // namespace
}  // namespace septet
