// The rings board's score pop-up: a line's points rise from the middle of the cleared lines when the
// line show draws them, and match what the score rose by.
#include "tests/games/rings/rings_test_support.h"
#include "tests/games/score_popup_support.h"

namespace septet {
namespace {

using testing::PopupRecorder;
using testing::PopupsOn;
using testing::RingsBoardTest;

TEST_F(RingsBoardTest, ClearedLinesShowTheirPointsFromTheirMiddle) {
    struct Case {
        const char* name;
        std::vector<testing::PlacedCell> layout;
        Coords drop;
        std::string text;
        Vec2 at;
    };
    const Case cases[] = {
        {"a column", {{0, 0, {2, -1, -1}}, {0, 1, {-1, -1, 2}}}, {0, 2}, "+3", {0, 1}},
        {"a column and a row crossing",
         {{1, 0, {2, -1, -1}}, {1, 2, {-1, 2, 1}}, {0, 1, {-1, -1, 2}}, {2, 1, {2, -1, -1}}},
         {1, 1},
         "+10",
         {1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        t.Restart();  // a fresh world, so no state of the last case is cached
        StoreGame(Layout(c.layout), {-1, 2, -1}, 10);
        GameController_Rings& g = Start();
        PopupRecorder popups(g);
        DropAt(c.drop.x, c.drop.y);
        bool shown = false;
        for (int frame = 0; frame < 60 && !shown; ++frame) {
            t.RunFrames(1);
            shown = PopupsOn(t).Showing() == std::vector<std::string>{c.text};
        }
        EXPECT_TRUE(shown);
        ASSERT_TRUE(t.RunUntilIdle());
        ASSERT_EQ(popups.shown.size(), 1u);
        EXPECT_LT(Vec2::Distance(popups.shown[0].cell, c.at), 1e-4f);
        EXPECT_EQ(popups.Total(), g.gameState->Score() - 10);
        EXPECT_TRUE(PopupsOn(t).Showing().empty());
    }
}

}  // namespace
}  // namespace septet
