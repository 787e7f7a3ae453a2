// The falling game with the board's keyboard focus: the arrows stay the board's own and are never
// handed back to page the hub, Enter drops, and the cursor appears only to aim a waiting booster.
#include "framework/boosters/booster_execute.h"
#include "framework/kit/board_cursor.h"
#include "tests/games/falling/falling_test_support.h"
#include "tests/games/hub/hub_test_support.h"
#include "tests/support/board_keys.h"

namespace septet {
namespace {

using testing::BoardKeys;
using testing::FallingBoardTest;
using testing::HubTest;

using FallingHubKeysTest = HubTest;

// Through the hub's focus: the arrows move the brick and never page, Enter and Space drop it.
TEST_F(FallingHubKeysTest, AGameIsPlayedToItsEndByKeys) {
    // Column 2 holds five bricks: the second brick dropped there fills row 5, and the third lands in
    // the spawn cell.
    GameState2048Bricks state;
    state.field.assign(35, 0);
    for (int y = 0; y < 5; ++y) state.field[(size_t)(2 * 7 + y)] = y % 2 ? 2 : 4;
    state.currentBrickCoordsCoords = {2, 6};
    state.currentBrick = 16;
    state.nextBrick = 8;
    t.store().SetString("Bricks", ToJson(state));
    UserProgress::Current().OnItemPurchased("Bricks");
    GameSelector& hub = Start();
    t.Press(Key::PageUp);
    ASSERT_EQ(Board().GameId(), "Bricks");
    auto& g = static_cast<GameController_2048Bricks&>(Board());
    auto number = [&](int x, int y) { return g.field.At(x, y) ? g.field.At(x, y)->Number() : 0; };
    const int page = hub.CurrentGameIndex();
    t.RunFor(0.5f);
    ASSERT_TRUE(g.currentBrick);
    const int column = g.currentBrickCoords.x;

    t.Press(Key::Left);
    EXPECT_EQ(g.currentBrickCoords.x, column - 1);
    EXPECT_EQ(hub.CurrentGameIndex(), page) << "the arrows are the board's";
    t.Press(Key::Enter);
    EXPECT_TRUE(g.isFalling) << "Enter drops at once";
    t.random().PushInt(1);  // the next preview: a 2, which the third brick will be
    t.random().PushInt(1);
    t.RunFor(1.5f);
    EXPECT_EQ(number(1, 0), 16);
    t.Press(Key::Space);
    EXPECT_TRUE(g.isFalling);
    t.RunFor(3);  // the 8 fills row 5; the third brick has nowhere to go but the spawn cell
    EXPECT_EQ(number(2, 5), 8);
    EXPECT_EQ(number(2, 6), 2);
    EXPECT_TRUE(g.State()->IsGameOver());
    EXPECT_FALSE(g.view().Get<BoardCursor>()->shown()) << "no booster waited, so no cursor showed";
}

TEST_F(FallingBoardTest, TheCursorShowsOnlyWhileABoosterWaitsAndAimsIt) {
    BoardFrameHooks::Current().boosterExecute = ExecuteSharedBooster;
    StoreGame({{{0, 0}, 4}, {{1, 0}, 8}}, 2, 2);
    GameController_2048Bricks& g = Start();
    BoardCursor& cursor = *g.view().Get<BoardCursor>();
    BoardKeys keys(t, g.view());
    keys.Focus();
    EXPECT_FALSE(cursor.shown());
    g.HighlightBoosterTarget(BoosterType::ClearBrick, true);
    t.RunFrames(1);
    EXPECT_TRUE(cursor.shown());
    const int column = g.currentBrickCoords.x;
    keys.Press({Key::Left, Key::Left, Key::Down, Key::Down, Key::Down});
    EXPECT_EQ(g.currentBrickCoords.x, column) << "the brick stays while the booster waits";
    EXPECT_EQ(cursor.cell(), (Coords{0, 0}));
    keys.Press(Key::Enter);
    t.RunFor(1.5f);
    EXPECT_EQ(NumberAt(0, 0), 0) << "the brick under the cursor went";
    EXPECT_EQ(NumberAt(1, 0), 8);
    g.HighlightBoosterTarget(BoosterType::ClearBrick, false);
    t.RunFrames(1);
    EXPECT_FALSE(cursor.shown());
}

}  // namespace
}  // namespace septet
