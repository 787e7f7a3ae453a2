// The falling board's score pop-ups: one per merge, the later links of a chain marked, adding up to
// what the score rose by.
#include "tests/games/falling/falling_test_support.h"
#include "tests/games/score_popup_support.h"

namespace septet {
namespace {

using testing::FallingBoardTest;
using testing::PopupRecorder;

TEST_F(FallingBoardTest, EachMergeOfAChainShowsItsPointsAndTheyAddUpToTheScore) {
    // 2 on 2 makes a 4 at (2,1) that falls to (2,0), beside the 4 at (1,0): they make an 8.
    StoreGame({{{1, 0}, 4}, {{2, 0}, 2}, {{3, 0}, 16}}, 2, 8);
    GameController_2048Bricks& g = Start();
    PopupRecorder popups(g);
    const int before = g.gameState->Score();
    ASSERT_TRUE(DropAndSettle());
    EXPECT_EQ(popups.Texts(), (std::vector<std::string>{"+4", "+8 \xC3\x97" "2"}));
    EXPECT_EQ(popups.Total(), g.gameState->Score() - before);
}

}  // namespace
}  // namespace septet
