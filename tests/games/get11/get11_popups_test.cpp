// The Get 11 board's score pop-up: the tapped group's new number rises from the tapped cell.
#include "tests/games/get11/get11_test_support.h"
#include "tests/games/score_popup_support.h"

namespace septet {
namespace {

using testing::Get11BoardTest;
using testing::PopupRecorder;
using testing::PopupsOn;

TEST_F(Get11BoardTest, AMergeShowsItsPointsOverTheTappedCellAndTheyMatchTheScore) {
    StoreGame({{4, 5, 4, 5, 4}, {5, 4, 5, 4, 5}, {4, 5, 4, 5, 4}, {5, 4, 5, 4, 5}, {2, 2, 2, 5, 4}}, 10);
    GameController_Get11& g = Start();
    PopupRecorder popups(g);
    t.random().PushInt(1);
    t.random().PushInt(2);
    Tap(1, 0);
    bool shown = false;
    // The label shows just for a while, so the board is stepped one frame at a time, for at most
    // 120 frames, until it appears. Running straight to idle would pass it by, as the last check
    // shows.
    for (int frame = 0; frame < 120 && !shown; ++frame) {
        t.RunFrames(1);
        shown = PopupsOn(t).Showing() == std::vector<std::string>{"+3"};
    }
    EXPECT_TRUE(shown);
    ASSERT_TRUE(t.RunUntilIdle());
    ASSERT_EQ(popups.shown.size(), 1u);
    EXPECT_EQ(Vec2::Distance(popups.shown[0].cell, Vec2{1, 0}), 0.0f);
    // The stored 10 is taken off, which leaves the 3 points of this merge.
    EXPECT_EQ(popups.Total(), g.gameState->Score() - 10);
    EXPECT_TRUE(PopupsOn(t).Showing().empty());
}

}  // namespace
}  // namespace septet
