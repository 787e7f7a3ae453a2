// Boosters on the classic board, used as a player uses them: the button, then a target on the board.
#include <set>

#include "tests/games/boosters/booster_hub_driver.h"

namespace septet {
namespace {

using testing::BarEntry;
using testing::ClassicBoostersTest;

// Each pass must begin on a fresh board, because only a fresh one grants the start count. That is
// why the stored game and the progress are both deleted before the new world is made.
TEST_F(ClassicBoostersTest, StartCountIsUsedUpOneAtATime) {
    for (bool canBuy : {false, true}) {
        SCOPED_TRACE(canBuy ? "buying allowed" : "no buying");
        t.store().DeleteKey(gameId);
        t.store().DeleteKey(UserProgress::kKey);
        RestartWorld();
        GameController& g = StartWithBar({BarEntry("ClearBrick", 2)}, canBuy);
        BoosterButton& button = hub->ButtonOf("ClearBrick");
        EXPECT_EQ(hub->CountText("ClearBrick"), "2");
        EXPECT_TRUE(button.counter->activeSelf());

        // `left` is the count expected after the use, so the two rounds go 2 to 1 and 1 to 0.
        for (int left : {1, 0}) {
            // The test does not fix where a fresh board's bricks stand, and the first round has
            // removed one, so the targets are looked up again each round. `front()` needs at least
            // one brick on the board.
            std::vector<Coords> bricks;
            for (int x = 0; x < size.x; ++x)
                for (int y = 0; y < size.y; ++y)
                    if (g.field.At(x, y)) bricks.push_back({x, y});
            Coords target = bricks.front();
            Use("ClearBrick", Cell(target.x, target.y));
            // Consumed and deselected at once; the brick goes with its animation.
            EXPECT_EQ(Held("ClearBrick"), left);
            EXPECT_FALSE(g.isBoosterSelected);
            // These checks come before `RunUntilIdle` on purpose: the driver restarts time and
            // hides the blocker when the controller reports the booster as proceeded, not when the
            // animation ends.
            EXPECT_EQ(t.world().clock().timeScale, 1);
            EXPECT_FALSE(hub->blocker->view().activeSelf());
            EXPECT_FALSE(g.field[target]);
            t.RunUntilIdle();
        }
        if (!canBuy) {
            // The count badge stays with 0, and the button does not react.
            EXPECT_TRUE(button.counter->activeSelf());
            EXPECT_EQ(hub->CountText("ClearBrick"), "0");
            EXPECT_FALSE(button.button->interactable);
            t.Click(button.view());
            EXPECT_FALSE(g.isBoosterSelected);
            EXPECT_FALSE(hub->PanelOpen());
        } else {
            // The buy badge, and a click opens the purchase panel.
            EXPECT_FALSE(button.counter->activeSelf());
            EXPECT_TRUE(button.counterEmpty->activeSelf());
            // With none held, the button reports the selection as not held, so the driver fills
            // the purchase panel and never tells the board to highlight targets.
            t.Click(button.view());
            EXPECT_FALSE(g.isBoosterSelected);
            EXPECT_TRUE(hub->PanelOpen());
        }
    }
}

// A purchase ends in the same state as tapping a held booster: the driver answers
// `BoosterPurchased` by selecting the preset as held, which stops time, raises the blocker and
// highlights the board.
TEST_F(ClassicBoostersTest, BuyingGivesCountToBuyAndTheBoardAtOnceWaitsForTheTarget) {
    UserProgress::Current().SetCoins(100);
    GameController& g = StartWithBar({BarEntry("Undo", 0)});
    const BoosterPreset& undo = *BoosterPresets::Get("Undo");
    // The literals below, "x 3" and the held count of 3, rest on this preset value, so a changed
    // preset stops the test here.
    ASSERT_EQ(undo.countToBuy, 3);

    t.Click(hub->ButtonOf("Undo").view());
    ASSERT_TRUE(hub->PanelOpen());
    EXPECT_EQ(hub->panel->count->text, "x 3");
    EXPECT_EQ(hub->panel->description->text, undo.description);
    // Purchases are stored under the game id followed by the preset name, which keeps each game's
    // counts apart.
    EXPECT_EQ(hub->panel->Item(), "ClassicUndo");
    t.Click(hub->panel->monetizeButton->buy->view());

    EXPECT_EQ(Held("Undo"), 3);
    EXPECT_EQ(UserProgress::Current().Coins(), 100 - undo.price.value);
    EXPECT_FALSE(hub->PanelOpen());
    EXPECT_EQ(hub->CountText("Undo"), "3");
    EXPECT_TRUE(g.isBoosterSelected);
    EXPECT_EQ(g.boosterType, BoosterType::Undo);
    EXPECT_EQ(t.world().clock().timeScale, 0);
    EXPECT_TRUE(hub->blocker->view().activeSelf());
}

// The price is two videos for one booster. The panel has to stay open after the first, which the
// assertion at the top of the second pass checks, and close after the second.
TEST_F(ClassicBoostersTest, BoostersBoughtWithVideosMustBeWatchedForAgainAfterAFreshBoard) {
    GameController& g = StartWithBar({BarEntry("ClearNumber", 0)});
    const BoosterPreset& preset = *BoosterPresets::Get("ClearNumber");
    ASSERT_EQ(preset.price.type, PriceType::Ads);
    ASSERT_EQ(preset.price.value, 2);
    t.ads().SetReady("Rewarded_Android");

    t.Click(hub->ButtonOf("ClearNumber").view());
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(hub->PanelOpen());
        t.Click(hub->panel->monetizeButton->watchAds->view());
        t.ads().Finish(ShowResult::Finished);
    }
    EXPECT_EQ(Held("ClearNumber"), 1);
    EXPECT_FALSE(hub->PanelOpen());
    // The purchase has already selected the booster, so the blocker is up and time stands still.
    // Tapping it deselects without using the booster up, which leaves one held for the fresh board
    // to drop.
    t.Click(hub->blocker->view());

    // A fresh board drops the booster; the next purchase costs two videos again.
    g.SetStartBoosters();
    EXPECT_EQ(Held("ClearNumber"), 0);
    t.Click(hub->ButtonOf("ClearNumber").view());
    EXPECT_TRUE(hub->PanelOpen());
    EXPECT_EQ(Held("ClearNumber"), 0);
    // The full price is shown again, so the videos watched for the first purchase do not count
    // towards the next.
    EXPECT_EQ(hub->panel->priceLabel->priceText->text, "2");
}

TEST_F(ClassicBoostersTest, ClosingThePanelOrTappingTheBlockerConsumesNothing) {
    GameController& g = StartWithBar({BarEntry("ClearBrick", 1), BarEntry("Undo", 0)});
    auto before = LiveField();

    t.Click(hub->ButtonOf("ClearBrick").view());
    EXPECT_TRUE(g.isBoosterSelected);
    // While selected, the button sorts on its own, and it must give that up again on deselection.
    EXPECT_TRUE(hub->ButtonOf("ClearBrick").view().overrideSorting);
    t.Click(hub->blocker->view());
    EXPECT_FALSE(g.isBoosterSelected);
    EXPECT_FALSE(hub->ButtonOf("ClearBrick").view().overrideSorting);
    EXPECT_EQ(t.world().clock().timeScale, 1);
    EXPECT_EQ(Held("ClearBrick"), 1);

    t.Click(hub->ButtonOf("Undo").view());
    ASSERT_TRUE(hub->PanelOpen());
    t.Click(*hub->panel->view().FindDeep("Close"));
    EXPECT_FALSE(hub->PanelOpen());
    EXPECT_EQ(Held("Undo"), 0);
    EXPECT_EQ(LiveField(), before);
    // Selecting a booster takes no snapshot by itself; otherwise a cancelled booster would leave
    // an undo step that changes nothing.
    EXPECT_TRUE(g.gameState->fieldSaves.empty());
}

// Three 8s stand far apart and all go when one is tapped, while the 2 and the 16 stay. The
// boosters are given by hand because a stored board gets no start count.
TEST_F(ClassicBoostersTest, UndoRightAfterABoosterRestoresTheBoardAsItWasBefore) {
    StoreGame({{{0, 0}, 8}, {{3, 4}, 8}, {{5, 5}, 2}, {{8, 8}, 8}, {{2, 7}, 16}}, {1, 2, 4}, 30);
    GameController& g = StartWithBar({BarEntry("ClearNumber", 0), BarEntry("Undo", 0)});
    UserProgress::Current().OnItemPurchased("ClassicClearNumber");
    UserProgress::Current().OnItemPurchased("ClassicUndo");
    auto before = LiveField();

    Use("ClearNumber", Cell(3, 4));
    t.RunUntilIdle();
    EXPECT_EQ(NumberAt(0, 0), 0);
    EXPECT_EQ(NumberAt(3, 4), 0);
    EXPECT_EQ(NumberAt(8, 8), 0);
    EXPECT_EQ(NumberAt(5, 5), 2);
    EXPECT_EQ(NumberAt(2, 7), 16);
    EXPECT_EQ(StoredState()->field, LiveField());

    // Cell 4,4 is empty, so the tap lands on its tile: undo needs a tap on the board but not on a
    // brick. The field is compared before any further frames, so it must be restored at once.
    Use("Undo", Cell(4, 4));
    EXPECT_EQ(LiveField(), before);
    EXPECT_EQ(Preview(), (std::vector<int>{1, 2, 4}));
    EXPECT_EQ(g.gameState->Score(), 30);
    EXPECT_EQ(Held("Undo"), 0);
    // Undo brings back the bricks, the preview and the score but does not refund the booster it
    // undoes.
    EXPECT_EQ(Held("ClearNumber"), 0);
    EXPECT_EQ(StoredState()->field, before);
    t.RunUntilIdle();
    EXPECT_EQ(LiveField(), before);

    // The rebuilt board plays on: a brick still moves.
    ClickCell(5, 5);
    ClickCell(5, 0);
    t.RunUntilIdle();
    EXPECT_EQ(NumberAt(5, 0), 2);
}

// No move has been made since the board was loaded, so there is no snapshot to return to, and the
// booster must stay in the player's hands.
TEST_F(ClassicBoostersTest, UndoWithNothingToUndoKeepsTheBoosterAndTheBoard) {
    StoreGame({{{1, 1}, 4}, {{6, 2}, 32}}, {2, 2, 2});
    StartWithBar({BarEntry("Undo", 0)});
    UserProgress::Current().OnItemPurchased("ClassicUndo");
    auto before = LiveField();
    Use("Undo", Cell(1, 1));
    EXPECT_EQ(Held("Undo"), 1);
    EXPECT_EQ(LiveField(), before);
    EXPECT_EQ(Preview(), (std::vector<int>{2, 2, 2}));
}

TEST_F(ClassicBoostersTest, UndoDuringThePlacementOfThePreviewLeavesAPlayableBoard) {
    StoreGame({{{0, 0}, 2}, {{8, 8}, 32}}, {4, 8, 16});
    GameController& g = StartWithBar({BarEntry("Undo", 1)});
    UserProgress::Current().OnItemPurchased("ClassicUndo");
    auto before = LiveField();
    ClickCell(0, 0);
    ClickCell(4, 4);
    // Wait until the preview bricks are landing, then undo the move.
    t.RunFor(0.5f);
    // Guards the timing: if the animations change length and half a second no longer falls inside
    // them, the test fails here instead of passing without an interrupted placement.
    ASSERT_TRUE(g.isAnimating);
    Use("Undo", Cell(6, 6));
    EXPECT_EQ(LiveField(), before);
    EXPECT_EQ(Preview(), (std::vector<int>{4, 8, 16}));
    // Running on to idle shows that nothing left over from the interrupted placement writes into
    // the restored field later.
    t.RunUntilIdle();
    EXPECT_FALSE(g.isAnimating);
    EXPECT_EQ(LiveField(), before);
    ClickCell(0, 0);
    ClickCell(0, 3);
    t.RunUntilIdle();
    EXPECT_EQ(NumberAt(0, 3), 2);
}

TEST_F(ClassicBoostersTest, AreaAndLineBoostersClearAroundTheTappedCell) {
    struct Case {
        const char* preset;
        Coords tapped;
        std::set<std::pair<int, int>> cleared;
    } cases[] = {
        {"Explosion", {4, 4}, {}},
        {"ClearHorizontalLine", {2, 6}, {}},
        {"ClearVerticalLine", {7, 1}, {}},
    };
    // The expected cells are spelled out from the tap: 3 by 3 around 4,4, then all nine x at y 6,
    // then all nine y at x 7.
    for (int x = 3; x <= 5; ++x)
        for (int y = 3; y <= 5; ++y) cases[0].cleared.insert({x, y});
    for (int x = 0; x < 9; ++x) cases[1].cleared.insert({x, 6});
    for (int y = 0; y < 9; ++y) cases[2].cleared.insert({7, y});

    for (const Case& c : cases) {
        SCOPED_TRACE(c.preset);
        // Drops what the previous case left in the progress, so each case holds just the one
        // booster given below.
        t.store().DeleteKey(UserProgress::kKey);
        std::map<std::pair<int, int>, int> bricks;
        for (int x = 0; x < 9; ++x)
            for (int y = 0; y < 9; ++y)
                if ((x * 3 + y) % 4 != 0) bricks[{x, y}] = 1 << ((x + 2 * y) % 5 + 1);
        StoreGame(bricks, {1, 1, 1});
        RestartWorld();
        StartWithBar({BarEntry(c.preset, 0)});
        UserProgress::Current().OnItemPurchased(gameId + c.preset);
        Use(c.preset, Cell(c.tapped.x, c.tapped.y));
        t.RunUntilIdle();
        for (int x = 0; x < 9; ++x)
            for (int y = 0; y < 9; ++y) {
                const bool held = bricks.count({x, y}) == 1;
                // Works both ways: bricks outside the area must survive, and cells empty at the
                // start must stay empty, so a preview brick placed by mistake would fail too.
                EXPECT_EQ(NumberAt(x, y) != 0, held && c.cleared.count({x, y}) == 0) << x << "," << y;
            }
        EXPECT_EQ(StoredState()->field, LiveField());
        EXPECT_EQ(StoredState()->fieldSaves.size(), 1u);
    }
}

TEST_F(ClassicBoostersTest, ABrickStoppedHalfWayIsClearedFromTheCellItIsTravellingTo) {
    StoreGame({{{0, 0}, 2}, {{0, 3}, 8}}, {1, 1, 1});
    GameController& g = StartWithBar({BarEntry("ClearBrick", 0)});
    UserProgress::Current().OnItemPurchased("ClassicClearBrick");
    // Taken before the move, since the field no longer finds the brick at 0,0 once it is under
    // way.
    Ref<NumberedBrick> travelling = g.field.At(0, 0);
    ClickCell(0, 0);
    ClickCell(6, 0);
    // Selecting the booster stops game time with the brick between two cells.
    ASSERT_TRUE(t.Click(hub->ButtonOf("ClearBrick").view()));
    // The bounds below prove the brick is really between cells, more than one unit from either
    // end, so the tap on its view cannot pass by matching a resting position.
    const Vec2 at = travelling->view().anchoredPosition;
    ASSERT_GT(at.x, g.GetBrickPosition({0, 0}).x + 1);
    ASSERT_LT(at.x, g.GetBrickPosition({6, 0}).x - 1);
    ASSERT_TRUE(t.Click(travelling->view()));
    EXPECT_FALSE(g.field.At(6, 0));
    EXPECT_EQ(NumberAt(0, 3), 8);
    // Using the booster lets time run again, so the removal can finish; the reference then reads
    // as empty because the brick is gone.
    t.RunFor(1);
    EXPECT_FALSE(travelling);
}

TEST_F(ClassicBoostersTest, TwoGamesWithTheSamePresetKeepSeparateCounts) {
    StartWithBar({BarEntry("ClearBrick", 2)});
    EXPECT_EQ(Held("ClearBrick"), 2);

    // The hexagonal game begins its own fresh board with its own start count.
    gameId = "Hexagonal";
    screen = "BoardTestHexagonal";
    size = {7, 7};
    // The old driver points into the classic screen, so it leaves the controller before that
    // screen is replaced and cannot answer events meant for the new one.
    hub.reset();
    StartWithBar({BarEntry("ClearBrick", 1)});
    EXPECT_EQ(UserProgress::Current().GetItemsPurchasedCount("HexagonalClearBrick"), 1);
    EXPECT_EQ(hub->CountText("ClearBrick"), "1");
    std::vector<Coords> bricks;
    for (int x = 0; x < 7; ++x)
        for (int y = 0; y < 7; ++y)
            if (Board().field.At(x, y)) bricks.push_back({x, y});
    Use("ClearBrick", Cell(bricks[0].x, bricks[0].y));
    // Full item names are used because `Held` follows `gameId`, which now names the hexagonal
    // game. Its count falls from 1 to 0 while the classic one stays at 2.
    EXPECT_EQ(UserProgress::Current().GetItemsPurchasedCount("HexagonalClearBrick"), 0);
    EXPECT_EQ(UserProgress::Current().GetItemsPurchasedCount("ClassicClearBrick"), 2);
}

TEST_F(ClassicBoostersTest, HexagonalBoardBoostersFindTheCellOfTheTappedView) {
    // Odd columns stand half a cell higher; the tapped cell must still be the one cleared.
    gameId = "Hexagonal";
    screen = "BoardTestHexagonal";
    size = {7, 7};
    std::map<std::pair<int, int>, int> bricks;
    for (int x = 0; x < 7; ++x)
        for (int y = 0; y < 7; ++y) bricks[{x, y}] = (x + y) % 2 ? 2 : 4;
    // The hole makes the later line booster start from an empty tile in an odd column instead of
    // from a brick.
    bricks.erase({3, 4});
    StoreGame(bricks, {1, 1, 1});
    StartWithBar({BarEntry("ClearBrick", 0), BarEntry("ClearHorizontalLine", 0)});
    UserProgress::Current().OnItemPurchased("HexagonalClearBrick");
    UserProgress::Current().OnItemPurchased("HexagonalClearHorizontalLine");

    Use("ClearBrick", Cell(5, 5));
    t.RunUntilIdle();
    // Column 5 is a raised one, so a lookup that ignored the half-cell shift could take the brick
    // above or below. Both neighbours have an odd x + y and must still hold their 2.
    EXPECT_EQ(NumberAt(5, 5), 0);
    EXPECT_EQ(NumberAt(5, 6), 2);
    EXPECT_EQ(NumberAt(5, 4), 2);
    Use("ClearHorizontalLine", Cell(3, 4));
    t.RunUntilIdle();
    // The line follows the y index through raised and level columns alike: row 4 is empty in all
    // seven, and row 3, full from the start, is untouched.
    for (int x = 0; x < 7; ++x) {
        EXPECT_EQ(NumberAt(x, 4), 0) << x;
        EXPECT_NE(NumberAt(x, 3), 0) << x;
    }
}

}  // namespace
}  // namespace septet
