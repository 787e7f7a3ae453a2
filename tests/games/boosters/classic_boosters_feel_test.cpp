// Boosters on the classic board that must never be wasted: a tap between two cells reaches the board,
// and every undo changes what the player sees.
#include "tests/games/boosters/booster_hub_driver.h"

namespace septet {
namespace {

using testing::BarEntry;
using testing::ClassicBoostersTest;

Vec2 Centre(View& v) {
    Vec3 c[4];
    v.GetWorldCorners(c);
    return (c[0].xy() + c[2].xy()) * 0.5f;
}

TEST_F(ClassicBoostersTest, ATapBetweenTwoCellsReachesTheBoardAndNeverCancelsTheBooster) {
    StoreGame({{{3, 4}, 2}, {{4, 4}, 4}, {{8, 8}, 8}}, {1, 1, 1});
    UserProgress::Current().OnItemPurchased("ClassicExplosion");
    GameController& g = StartWithBar({BarEntry("Explosion", 1)});
    ASSERT_TRUE(t.Click(hub->ButtonOf("Explosion").view()));
    ASSERT_TRUE(g.isBoosterSelected);
    // Half-way between the centres of two neighbouring empty cells: the gap between their tiles.
    t.TapAt((Centre(t.Require("Cell_3_5")) + Centre(t.Require("Cell_4_5"))) * 0.5f);
    t.RunFrames(1);
    EXPECT_FALSE(g.isBoosterSelected);
    EXPECT_EQ(Held("Explosion"), 0);  // used on the board, not cancelled
    ASSERT_TRUE(t.RunUntilIdle());
    // The explosion centred on one of the two cells takes the bricks around it.
    EXPECT_EQ(NumberAt(3, 4), 0);
    EXPECT_EQ(NumberAt(4, 4), 0);
    EXPECT_EQ(NumberAt(8, 8), 8);
}

TEST_F(ClassicBoostersTest, ABoosterThatEmptiesTheBoardLeavesOneSnapshotAndOneUndoBringsItBack) {
    StoreGame({{{4, 4}, 16}}, {1, 2, 4});
    UserProgress::Current().OnItemPurchased("ClassicClearBrick");
    for (int i = 0; i < 2; ++i) UserProgress::Current().OnItemPurchased("ClassicUndo");
    GameController& g = StartWithBar({BarEntry("ClearBrick", 1), BarEntry("Undo", 2)});
    Use("ClearBrick", Cell(4, 4));
    ASSERT_TRUE(t.RunUntilIdle());
    // The emptied board took in the preview; only the booster's own snapshot is there to undo.
    ASSERT_EQ(g.gameState->fieldSaves.size(), 1u);
    Use("Undo", Cell(0, 0));
    ASSERT_TRUE(t.RunUntilIdle());
    EXPECT_EQ(NumberAt(4, 4), 16);
    EXPECT_EQ(Held("Undo"), 1);
    // Nothing is left to undo: the second undo booster is kept.
    Use("Undo", Cell(0, 0));
    ASSERT_TRUE(t.RunUntilIdle());
    EXPECT_EQ(Held("Undo"), 1);
    EXPECT_EQ(NumberAt(4, 4), 16);
}

}  // namespace
}  // namespace septet
