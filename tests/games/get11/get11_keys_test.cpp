// Get 11 played with the keys: the cursor walks to a brick, Enter taps it, and the cursor stays over
// its cell, above the refilled bricks, until the game ends.
#include "framework/kit/board_cursor.h"
#include "tests/games/get11/get11_test_support.h"
#include "tests/support/board_keys.h"

namespace septet {
namespace {

using testing::BoardKeys;
using testing::Get11BoardTest;
using testing::kOnePair;

TEST_F(Get11BoardTest, AGameIsPlayedToItsEndByKeysAndTheCursorOutlivesTheRefill) {
    StoreGame(kOnePair, 40);
    GameController_Get11& g = Start();
    BoardCursor& cursor = *g.view().Get<BoardCursor>();
    BoardKeys keys(t, g.view());
    keys.Focus();
    EXPECT_EQ(cursor.cell(), (Coords{2, 2}));
    // A brick with no equal neighbour: the tap does nothing, as a finger's would.
    const auto before = LiveField();
    keys.Press(Key::Enter);
    ASSERT_TRUE(t.RunUntilIdle());
    EXPECT_EQ(LiveField(), before);

    keys.Press({Key::Left, Key::Left, Key::Down, Key::Down});
    EXPECT_FALSE(keys.Press(Key::Down)) << "the bottom edge gives the key back";
    EXPECT_FALSE(keys.Press(Key::Left));
    EXPECT_EQ(cursor.cell(), (Coords{0, 0}));
    t.random().PushInt(1);  // the refill of (0,4)
    keys.Press(Key::Enter);
    ASSERT_TRUE(t.RunUntilIdle());
    EXPECT_EQ(NumberAt(0, 0), 2);
    EXPECT_GT(g.gameState->Score(), 40);
    EXPECT_TRUE(g.gameState->IsGameOver());

    // The refilled bricks came after the ring; it is drawn over them still, on its cell.
    View* ring = cursor.ring();
    ASSERT_NE(ring, nullptr);
    EXPECT_TRUE(ring->ActiveInHierarchy());
    EXPECT_EQ(ring->parent()->child(ring->parent()->childCount() - 1), ring);
    EXPECT_LT(Vec2::Distance(t.CentreOf(*ring), t.CentreOf(g.field.At(0, 0)->view())), 0.5f);
}

}  // namespace
}  // namespace septet
