// The falling game with the board's keyboard focus: the arrows stay the board's own and are never
// handed back to page the hub, Enter drops, and the cursor appears only to aim a waiting booster.
#include "framework/boosters/booster_execute.h"
#include "framework/kit/board_cursor.h"
#include "tests/games/falling/falling_test_support.h"
#include "tests/support/board_keys.h"

namespace septet {
namespace {

using testing::BoardKeys;
using testing::FallingBoardTest;

TEST_F(FallingBoardTest, AGameIsPlayedToItsEndByKeys) {
    // Column 2 holds five bricks: the second brick dropped there fills row 5, and the third lands in
    // the spawn cell.
    std::map<std::pair<int, int>, int> bricks;
    for (int y = 0; y < 5; ++y) bricks[{2, y}] = y % 2 ? 2 : 4;
    StoreGame(bricks, 16, 8);
    GameController_2048Bricks& g = Start();
    BoardKeys keys(t, g.view());
    const struct {
        Key key;
        bool used;
    } taken[] = {{Key::Left, true}, {Key::Right, true}, {Key::Down, true}, {Key::Up, false}, {Key::Tab, false}};
    // The arrows are taken, never handed back, but act through the board's own reading of them.
    for (const auto& k : taken) EXPECT_EQ(keys.keys().TakeKey(k.key), k.used) << KeyName(k.key);
    ASSERT_TRUE(WaitForNextBrick());
    ASSERT_EQ(g.currentBrickCoords.x, 2);

    EXPECT_TRUE(keys.Press(Key::Left));
    EXPECT_EQ(g.currentBrickCoords.x, 1);
    EXPECT_TRUE(keys.Press(Key::Enter));
    EXPECT_TRUE(g.isFalling) << "Enter drops at once";
    t.random().PushInt(1);  // the next preview: a 2, which the third brick will be
    t.random().PushInt(1);
    ASSERT_TRUE(WaitForNextBrick());
    EXPECT_EQ(NumberAt(1, 0), 16);
    EXPECT_TRUE(keys.Press(Key::Space));
    EXPECT_TRUE(g.isFalling);
    ASSERT_TRUE(WaitForNextBrick());
    EXPECT_EQ(NumberAt(2, 5), 8);
    t.RunFor(2);  // the third brick has nowhere to go but the spawn cell
    EXPECT_TRUE(g.gameState->IsGameOver());
    EXPECT_EQ(NumberAt(2, 6), 2);
    EXPECT_EQ(StoredState()->field, LiveField());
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
