// The 1010 board's score pop-ups: the placed bricks' points from the figure, a clear's from the middle
// of its lines, adding up to what the score rose by.
#include "tests/games/block1010/block1010_test_support.h"
#include "tests/games/score_popup_support.h"

namespace septet {
namespace {

using testing::Board1010Test;
using testing::PopupRecorder;
using testing::PopupsOn;

TEST_F(Board1010Test, ADropShowsThePlacedBricksAndTheClearedLinesPoints) {
    struct Case {
        const char* name;
        std::map<std::pair<int, int>, int> bricks;
        testing::StoredFigure figure;
        Coords origin;
        std::vector<std::string> texts;
        Vec2 clearedAt;
    };
    std::map<std::pair<int, int>, int> row, cross;
    for (int x = 0; x < 7; ++x) row[{x, 0}] = 2;
    for (int i = 1; i < 10; ++i) {
        cross[{i, 0}] = 1;
        cross[{0, i}] = 3;
    }
    cross[{5, 5}] = 0;
    const Case cases[] = {
        {"a row", row, {2, 0, 4}, {7, 0}, {"+3", "+10"}, {4.5f, 0}},
        // A row and a column through the dropped brick: their 19 cells, from the crossing's side.
        {"a row and a column", cross, {0, 0, 5}, {0, 0}, {"+1", "+19"}, {0.0f + 45.0f / 19, 45.0f / 19}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        t.Restart();  // a fresh world, so no state of the last case is cached
        StoreGame(c.bricks, {c.figure, {0, 0, 1}, {1, 0, 3}});
        GameController1010& g = Start();
        PopupRecorder popups(g);
        const int before = g.gameState->Score();
        DragFigure(0, c.origin);
        t.RunFrames(2);
        EXPECT_EQ(PopupsOn(t).Showing(), c.texts);
        EXPECT_EQ(popups.Texts(), c.texts);
        ASSERT_EQ(popups.shown.size(), 2u);
        EXPECT_LT(Vec2::Distance(popups.shown[1].cell, c.clearedAt), 1e-4f);
        EXPECT_EQ(popups.Total(), g.gameState->Score() - before);
        ASSERT_TRUE(t.RunUntilIdle());
        EXPECT_TRUE(PopupsOn(t).Showing().empty());
    }
}

}  // namespace
}  // namespace septet
