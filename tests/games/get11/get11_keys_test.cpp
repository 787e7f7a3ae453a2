// Get 11 played with the keys alone through the hub's focus: the cursor walks to a brick, Enter taps
// it, and the cursor stays over its cell, above the refilled bricks, until the game ends.
#include "framework/kit/board_cursor.h"
#include "tests/games/get11/get11_test_support.h"
#include "tests/games/hub/hub_test_support.h"

namespace septet {
namespace {

using testing::HubTest;
using testing::kOnePair;

using Get11HubKeysTest = HubTest;

TEST_F(Get11HubKeysTest, AGameIsPlayedToItsEndByKeysAndTheCursorOutlivesTheRefill) {
    GameState state;
    state.field = testing::FromRows(kOnePair);
    state.score = state.topScore = 40;
    t.store().SetString("Get11", ToJson(state));
    UserProgress::Current().OnItemPurchased("Get11");
    GameSelector& hub = Start();
    t.Press(Key::PageDown);
    t.Press(Key::PageDown);
    ASSERT_EQ(Board().GameId(), "Get11");
    t.RunFor(1);
    BaseGameController& g = Board();
    BoardCursor& cursor = *g.view().Get<BoardCursor>();
    t.Press(Key::Down);
    ASSERT_TRUE(cursor.shown());
    EXPECT_EQ(cursor.cell(), (Coords{2, 2}));
    // A brick with no equal neighbour: the tap does nothing, as a finger's would.
    const std::vector<int> before = Bricks();
    t.Press(Key::Enter);
    ASSERT_TRUE(t.RunUntilIdle());
    EXPECT_EQ(Bricks(), before);

    for (Key k : {Key::Left, Key::Left, Key::Down, Key::Down, Key::Down, Key::Left}) t.Press(k);
    EXPECT_EQ(cursor.cell(), (Coords{0, 0}));
    EXPECT_EQ(hub.CurrentGameIndex(), 2) << "the arrows at the edge leave the page alone";
    t.random().PushInt(1);  // the refill of (0,4)
    t.Press(Key::Enter);
    ASSERT_TRUE(t.RunUntilIdle());
    EXPECT_EQ(g.field.At(0, 0)->Number(), 2);
    EXPECT_GT(g.State()->Score(), 40);
    EXPECT_TRUE(g.State()->IsGameOver());

    // The refilled bricks came after the ring; it is drawn over them still, on its cell.
    View* ring = cursor.ring();
    ASSERT_NE(ring, nullptr);
    EXPECT_EQ(ring->parent()->child(ring->parent()->childCount() - 1), ring);
    EXPECT_LT(Vec2::Distance(t.CentreOf(*ring), t.CentreOf(g.field.At(0, 0)->view())), 0.5f);
}

}  // namespace
}  // namespace septet
