// The Make 10 board's score pop-ups: a point per placed brick from the figure, then a point per merge
// from its line as it plays, the later merges of a drop marked, adding up to what the score rose by.
#include "tests/games/make10/make10_test_support.h"
#include "tests/games/score_popup_support.h"

namespace septet {
namespace {

using testing::BoardMake10Test;
using testing::PopupRecorder;
using testing::PopupsOn;
using testing::StoredNumberedFigure;

const StoredNumberedFigure kOne{0, 0, {1}};

TEST_F(BoardMake10Test, APlacementAndEachMergeShowTheirPointsAndTheyAddUpToTheScore) {
    // The three-brick corner on (0, 0): the 2 at (0,1) completes row 1 and column 0 at once, then the
    // 4 at (1,0) completes column 1 a quarter second later.
    StoreGame({{{3, 1}, 5}, {{4, 1}, 3}, {{0, 3}, 6}, {{0, 4}, 1}, {{1, 2}, 6}}, {{3, 0, {1, 4, 2}}, kOne, kOne});
    GameController_Make10& g = Start();
    PopupRecorder popups(g);
    const int before = g.gameState->Score();
    DragFigure(0, {0, 0});
    EXPECT_EQ(popups.Texts(), (std::vector<std::string>{"+3"}));
    ASSERT_TRUE(t.RunUntilIdle(5));
    EXPECT_EQ(popups.Texts(), (std::vector<std::string>{"+3", "+1", "+1 \xC3\x97" "2"}));
    ASSERT_EQ(popups.shown.size(), 3u);
    // Two lines crossing at the brick: from the crossing. One column, the 4 at (1,0) and the 6 at
    // (1,2): from between them.
    EXPECT_EQ(Vec2::Distance(popups.shown[1].cell, Vec2{0, 1}), 0.0f);
    EXPECT_LT(Vec2::Distance(popups.shown[2].cell, Vec2{1, 1}), 1e-4f);
    EXPECT_EQ(popups.Total(), g.gameState->Score() - before);
    EXPECT_TRUE(PopupsOn(t).Showing().empty());
}

}  // namespace
}  // namespace septet
