// The merged board's score pop-ups: each link of a drop's chain, adding up to what the score rose by.
#include "tests/games/merged/merged_test_support.h"
#include "tests/games/score_popup_support.h"

namespace septet {
namespace {

using testing::MergedBoardTest;
using testing::PopupRecorder;
using testing::PopupsOn;

TEST_F(MergedBoardTest, AChainShowsEachLinkWhereItGrewAndTheyAddUpToTheScore) {
    // The 4 made at (1,0) meets the 4s at (1,1) and (1,2) and grows into a 5.
    StoreGame({{{2, 0}, 3}, {{3, 0}, 3}, {{1, 1}, 4}, {{1, 2}, 4}}, {3});
    GameController_Merged& g = Start();
    PopupRecorder popups(g);
    const int before = g.gameState->Score();
    DropAt({1, 0});
    ASSERT_TRUE(t.RunUntilIdle());
    EXPECT_EQ(popups.Texts(), (std::vector<std::string>{"+4", "+5 \xC3\x97" "2"}));
    for (const ScorePoints& p : popups.shown) EXPECT_EQ(Vec2::Distance(p.cell, Vec2{1, 0}), 0.0f);
    EXPECT_EQ(popups.Total(), g.gameState->Score() - before);
    EXPECT_TRUE(PopupsOn(t).Showing().empty());
}

TEST_F(MergedBoardTest, ADropThatCutsAChainShortStillShowsEveryLinkOfIt) {
    // A chain of three links at (1,0): the 3s make a 4, the 4s a 5, the 5s a 6, a quarter second apart.
    StoreGame({{{2, 0}, 3}, {{3, 0}, 3}, {{1, 1}, 4}, {{1, 2}, 4}, {{0, 0}, 5}, {{0, 1}, 5}}, {3});
    GameController_Merged& g = Start();
    PopupRecorder popups(g);
    const int before = g.gameState->Score();
    t.random().PushInt(1);  // a one-brick piece next
    DropAt({1, 0});
    t.RunFor(0.15f);
    DropAt({4, 4});  // settles the chain at once, before its last link has played
    ASSERT_TRUE(t.RunUntilIdle());
    EXPECT_EQ(NumberAt(1, 0), 6);
    EXPECT_EQ(popups.Texts(), (std::vector<std::string>{"+4", "+5 \xC3\x97" "2", "+6 \xC3\x97" "3"}));
    EXPECT_EQ(popups.Total(), g.gameState->Score() - before);
}

}  // namespace
}  // namespace septet
