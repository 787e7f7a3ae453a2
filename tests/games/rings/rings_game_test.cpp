// The rings board played through the harness: drags of the set, lines and colour merges, the line show,
// game over and the last chance, boosters, and the board kept across restarts.
#include "framework/lastchance/last_chance_rules.h"
#include "tests/games/boosters/booster_hub_driver.h"
#include "tests/games/rings/rings_test_support.h"

namespace septet {
namespace {

using testing::AlmostFull;
using testing::PlacedCell;
using testing::RingsBoardTest;


// Starts with nothing stored by the test, so the board has to make its own state. The offered set
// must use colours 0 to 2, and the store must already match the screen before the first drop.
TEST_F(RingsBoardTest, ANewGameOffersASetInThreeColoursAndSavesIt) {
    GameController_Rings& g = Start();
    EXPECT_EQ(g.currentColorsCount, 3);
    EXPECT_EQ(g.colorsIndexes, (std::vector<int>{0, 1, 2}));
    const std::vector<int> rings = ring_slots::Colors(OfferedSet());
    ASSERT_GE(rings.size(), 1u);
    ASSERT_LE(rings.size(), 2u);
    if (rings.size() == 2) {
        EXPECT_NE(rings[0], rings[1]);
    }
    for (int c : rings) EXPECT_LT(c, 3);
    for (const RingSlots& c : LiveCells()) EXPECT_EQ(c, kNone);
    auto stored = StoredState();
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->colors, 3);
    EXPECT_EQ(stored->nextRing, OfferedVector());
    EXPECT_EQ(CellsOf(*stored), LiveCells());
    EXPECT_EQ(UserProgress::Current().CurrentGameId(), "Rings");
    EXPECT_FALSE(g.ringMarks.empty());  // the preset's settings reached the board
}

// The set {2, 1, -1} meets {0, -1, -1} in the centre. The middle slot is free there but the big
// one is taken, and one clash is enough to refuse the whole set: nothing is merged, scored or
// saved for undo.
TEST_F(RingsBoardTest, ASetWhoseBigRingMeetsATakenBigSlotGoesHome) {
    StoreGame(Layout({{1, 1, {0, -1, -1}}}), {2, 1, -1}, 5);
    GameController_Rings& g = Start();
    const Vec2 home = SetView().anchoredPosition;
    // Kept to show that the same set object stays on offer, not a new one with equal colours.
    NextRingController* set = g.nextRing.get();
    // Pressing shows where it fits: every cell but the centre.
    t.world().PointerDown(t.CentreOf(SetView()), 0);
    t.RunFrames(1);
    EXPECT_FALSE(g.rings.At(1, 1)->outline->activeSelf());
    EXPECT_TRUE(g.rings.At(0, 0)->outline->activeSelf());
    // Released where it was pressed, which ends this hold before DropAt begins a drag of its own.
    t.world().PointerUp(t.CentreOf(SetView()), 0);
    t.RunFrames(1);
    DropAt(1, 1);
    t.RunUntilIdle();
    t.RunFrames(1);  // the frame update shows where the glide ended
    EXPECT_EQ(g.nextRing.get(), set);
    EXPECT_EQ(SetView().anchoredPosition, home);
    EXPECT_EQ(SlotsAt(1, 1), (RingSlots{0, -1, -1}));
    EXPECT_TRUE(g.gameState->fieldSaves.empty());
    EXPECT_EQ(g.gameState->Score(), 5);
    // The outlines belong to the hold and must be gone once the set is back home.
    for (int x = 0; x < 3; ++x)
        for (int y = 0; y < 3; ++y) EXPECT_FALSE(g.rings.At(x, y)->outline->activeSelf());
}

// Column x = 0 holds colour 2 in the big slot, then the small one, and the drop adds it in the
// middle slot. A line needs the colour in each of its three cells, whichever slot it sits in. The
// score goes from 10 to 13.
TEST_F(RingsBoardTest, AColumnOfOneColourScoresThreeAndNoSetIsOfferedDuringTheLineShow) {
    StoreGame(Layout({{0, 0, {2, -1, -1}}, {0, 1, {-1, -1, 2}}}), {-1, 2, -1}, 10);
    GameController_Rings& g = Start();
    DropAt(0, 2);
    // A single frame, not a run until idle, so that the line show is still on for the checks
    // below.
    t.RunFrames(1);
    EXPECT_EQ(g.gameState->Score(), 13);
    // The slots are emptied at once, though the show is still playing.
    for (const RingSlots& c : LiveCells()) EXPECT_EQ(c, kNone);
    ASSERT_TRUE(g.IsShowingLines());
    EXPECT_FALSE(g.nextRing);
    // The set the show will offer is already saved, so a restart now does not lose it.
    const std::vector<int> pending = StoredState()->nextRing;
    ASSERT_EQ(pending.size(), 3u);
    // Differs from the set just dropped, so the store has moved on to the next one.
    EXPECT_NE(pending, (std::vector<int>{-1, 2, -1}));
    // The two waits bracket the end of the show: after 0.75 seconds there is still no set, and 0.1
    // seconds later it is there.
    t.RunFor(0.75f);
    EXPECT_FALSE(g.nextRing);
    t.RunFor(0.1f);
    ASSERT_TRUE(g.nextRing);
    EXPECT_FALSE(g.IsShowingLines());
    // The show must offer the set that was saved, not pick a second one; otherwise a restart
    // during the show would give a different set.
    EXPECT_EQ(OfferedVector(), pending);
    EXPECT_EQ(StoredState()->score, 13);
    // Undo history: the drop.
    EXPECT_EQ(g.gameState->fieldSaves.size(), 1u);
}

// The drop in the centre completes column x = 1 and row y = 1 in colour 2 together. They score 10,
// more than twice the 3 points of a single line.
TEST_F(RingsBoardTest, AColumnAndARowCrossingScoreTen) {
    StoreGame(Layout({{1, 0, {2, -1, -1}}, {1, 2, {-1, 2, 1}}, {0, 1, {-1, -1, 2}}, {2, 1, {2, -1, -1}}}), {-1, 2, -1});
    GameController_Rings& g = Start();
    DropAt(1, 1);
    ASSERT_TRUE(t.RunUntilIdle());
    EXPECT_EQ(g.gameState->Score(), 10);
    // Only the line's colour leaves the cell: {-1, 2, 1} loses its 2 and keeps the 1.
    EXPECT_EQ(SlotsAt(1, 2), (RingSlots{-1, -1, 1}));
    EXPECT_EQ(StoredState()->score, 10);
    EXPECT_EQ(CellsOf(*StoredState()), LiveCells());
}

// The drop turns {4, 4, -1} into three rings of colour 4. That colour then leaves the other cells
// too: {4, -1, 1} becomes {-1, -1, 1}, while {0, 2, -1} has no 4 and stays as it was. The stored
// colour count is 5, which makes 4 the highest valid index.
TEST_F(RingsBoardTest, ThreeRingsOfOneColourInACellClearThatColourEverywhereForNoPoints) {
    StoreGame(Layout({{2, 2, {4, 4, -1}}, {0, 0, {4, -1, 1}}, {1, 0, {-1, -1, 4}}, {0, 1, {0, 2, -1}}}), {-1, -1, 4}, 21, 5);
    GameController_Rings& g = Start();
    DropAt(2, 2);
    ASSERT_TRUE(t.RunUntilIdle());
    EXPECT_EQ(g.gameState->Score(), 21);
    EXPECT_EQ(SlotsAt(2, 2), kNone);
    EXPECT_EQ(SlotsAt(0, 0), (RingSlots{-1, -1, 1}));
    EXPECT_EQ(SlotsAt(1, 0), kNone);
    EXPECT_EQ(SlotsAt(0, 1), (RingSlots{0, 2, -1}));
    // No line, so the next set comes at once.
    EXPECT_TRUE(g.nextRing);
    EXPECT_EQ(CellsOf(*StoredState()), LiveCells());
}

// The drop fills the small slot at (2, 2), the last free one, and completes no line, so the game
// ends. The last chance then empties row y = 1, which reopens play.
TEST_F(RingsBoardTest, FillingTheLastSlotWithNoLineEndsTheGameAndALastChanceOfRowsClearsRowOneOnly) {
    InstallLastChanceRules();
    StoreGame(AlmostFull(), {-1, -1, 1}, 30, 8);
    GameController_Rings& g = Start();
    int gameOvers = 0;
    g.GameOver.Subscribe([&] { ++gameOvers; });
    DropAt(2, 2);
    ASSERT_TRUE(t.RunUntilIdle());
    EXPECT_EQ(gameOvers, 1);
    EXPECT_TRUE(g.gameState->IsGameOver());
    EXPECT_TRUE(StoredState()->isGameOver);
    // A set is still on offer after the end, but it is blocked until the last chance lifts the
    // game over.
    ASSERT_TRUE(g.nextRing);
    EXPECT_TRUE(g.nextRing->IsBlocked());

    LastChance rule;
    rule.lastChanceType = LastChanceType::LinesHorizontal;
    // A count of 2 does not widen the effect: row y = 1 is emptied and the rows on either side
    // keep their rings.
    rule.linesCount = 2;
    g.LastChance(rule);
    t.RunFrames(1);
    const std::vector<RingSlots> full = AlmostFull();
    for (int x = 0; x < 3; ++x) {
        EXPECT_EQ(SlotsAt(x, 1), kNone) << x;
        // Cells are stored column by column, so (x, 0) is at index x * 3, and index 2 below is (0,
        // 2).
        EXPECT_EQ(SlotsAt(x, 0), full[(size_t)(x * 3)]) << x;
    }
    EXPECT_EQ(SlotsAt(0, 2), full[2]);
    EXPECT_FALSE(g.gameState->IsGameOver());
    // The undo history is dropped, in memory and in the store, so undo cannot lead back to before
    // the game over.
    EXPECT_TRUE(g.gameState->fieldSaves.empty());
    EXPECT_FALSE(g.nextRing->IsBlocked());
    auto stored = StoredState();
    EXPECT_FALSE(stored->isGameOver);
    EXPECT_EQ(CellsOf(*stored), LiveCells());
    EXPECT_TRUE(stored->saves.empty());
}

// Lists what each rule clears on this board: the middle row and column for the cross, the middle
// column for vertical lines, the centre for the explosion. Numbers has no effect here beyond an
// error line, so the game stays over.
TEST_F(RingsBoardTest, TheLastChanceRulesOfThisBoard) {
    struct Case {
        LastChanceType type;
        std::vector<Coords> cleared;
    };
    const std::vector<Case> cases = {
        {LastChanceType::CrossLines, {{0, 1}, {1, 1}, {2, 1}, {1, 0}, {1, 2}}},
        {LastChanceType::LinesVertical, {{1, 0}, {1, 1}, {1, 2}}},
        {LastChanceType::Explosion, {{1, 1}}},
        {LastChanceType::Numbers, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((int)c.type);
        std::vector<RingSlots> full = AlmostFull();
        // Index 8 is cell (2, 2). Filling its small slot makes the board full, as it would be at a
        // real game over.
        full[8] = {5, 5, 1};
        StoreGame(full, {1, -1, -1}, 0, 8);
        t.Restart();
        GameController_Rings& g = Start();
        // Set by hand after loading, because a stored game that is already over would be replaced
        // by a fresh board.
        g.gameState->SetIsGameOver(true);
        LastChance rule;
        rule.lastChanceType = c.type;
        // Taken before the call, so that the difference counts only what this rule logs.
        const int errors = t.LogCount("Not implemented!", true);
        g.LastChance(rule);
        for (int x = 0; x < 3; ++x)
            for (int y = 0; y < 3; ++y) {
                const bool cleared = std::find(c.cleared.begin(), c.cleared.end(), Coords{x, y}) != c.cleared.end();
                EXPECT_EQ(SlotsAt(x, y), cleared ? kNone : full[(size_t)(x * 3 + y)]) << x << "," << y;
            }
        EXPECT_EQ(g.gameState->IsGameOver(), c.type == LastChanceType::Numbers);
        EXPECT_EQ(t.LogCount("Not implemented!", true) - errors, c.type == LastChanceType::Numbers ? 1 : 0);
    }
}

// Plays one drop on a stored game, notes what is on screen and restarts. Cells, offered set,
// score, colour count and the single undo snapshot must all come back from the store.
TEST_F(RingsBoardTest, TheBoardAndTheSetAreResumedExactlyAfterARestart) {
    StoreGame(Layout({{0, 0, {2, -1, -1}}, {2, 1, {-1, 3, 0}}}), {-1, 1, -1}, 44, 4);
    Start();
    DropAt(1, 1);
    ASSERT_TRUE(t.RunUntilIdle());
    // Copied by value before the restart, so the comparison does not depend on the old board.
    const std::vector<RingSlots> cells = LiveCells();
    const RingSlots set = OfferedSet();
    const int score = Board().gameState->Score();
    t.Restart();
    GameController_Rings& g = Start();
    EXPECT_EQ(LiveCells(), cells);
    EXPECT_EQ(OfferedSet(), set);
    EXPECT_EQ(g.gameState->Score(), score);
    EXPECT_EQ(g.currentColorsCount, 4);
    EXPECT_EQ(g.gameState->fieldSaves.size(), 1u);
    EXPECT_EQ(g.gameState->saves.size(), 1u);
}

// Four stored states that must not be resumed. A finished game and a colour count of 0 are
// replaced without an error line. A cell of three equal rings, or colour 9 in a game of 8 colours
// (0 to 7), is damage and logs one line.
TEST_F(RingsBoardTest, AStoredGameOverOrADamagedBoardStartsAFreshBoard) {
    struct Case {
        const char* what;
        std::vector<RingSlots> cells;
        RingSlots set;
        int colors;
        bool over;
        int errorLines;
    };
    std::vector<RingSlots> threeOfAKind = Layout({{1, 1, {2, 2, 2}}});
    std::vector<RingSlots> pastTheColours = Layout({{0, 0, {9, -1, -1}}});
    const std::vector<Case> cases = {
        {"game over", AlmostFull(), {-1, -1, 1}, 8, true, 0},
        {"no colours", Layout({{0, 0, {1, -1, -1}}}), {0, -1, -1}, 0, false, 0},
        {"a cell of one colour", threeOfAKind, {0, -1, -1}, 3, false, 1},
        {"a colour past the game's", pastTheColours, {0, -1, -1}, 8, false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Built by hand because the cases also need a top score and the game over flag.
        GameStateRings state;
        for (const RingSlots& r : c.cells) state.rings.emplace_back(std::vector<int>(r.begin(), r.end()));
        state.nextRing.assign(c.set.begin(), c.set.end());
        state.colors = c.colors;
        state.score = 77;
        state.topScore = 80;
        state.isGameOver = c.over;
        t.store().SetString(gameId, ToJson(state));
        t.Restart();
        GameController_Rings& g = Start();
        // There is no baseline here: the last two cases each expect exactly 1, so the count must
        // begin anew with each restart.
        EXPECT_EQ(t.LogCount("Rings:", true), c.errorLines);
        for (const RingSlots& cell : LiveCells()) EXPECT_EQ(cell, kNone);
        EXPECT_EQ(g.gameState->Score(), 0);
        // The stored score of 77 is given up with the board, but the top score of 80 is carried
        // over.
        EXPECT_EQ(g.gameState->TopScore(), 80);
        EXPECT_FALSE(g.gameState->IsGameOver());
        EXPECT_TRUE(g.nextRing);
        EXPECT_EQ(CellsOf(*StoredState()), LiveCells());
    }
}

// The text is valid JSON, but State holds a string where a list of slot colours belongs. Loading
// must survive this, log once and begin afresh.
TEST_F(RingsBoardTest, UnreadableStoredTextGivesAFreshBoardAndOneLogLine) {
    t.store().SetString(gameId, R"({"score":5,"rings":[{"State":"x"}],"nextRing":[1,-1,-1],"colors":3})");
    const int errors = t.LogCount("", true);
    GameController_Rings& g = Start();
    EXPECT_EQ(t.LogCount("", true) - errors, 1);
    for (const RingSlots& cell : LiveCells()) EXPECT_EQ(cell, kNone);
    EXPECT_FALSE(g.gameState->IsGameOver());
    EXPECT_TRUE(g.nextRing);
}

// Puts the booster bar on top of the rings board, so a test can use both the board's drops and the
// bar's buttons.
class RingsBoostersTest : public testing::BoosterBarFixture<RingsBoardTest> {
protected:
    // The rings board's boosters are checked once their clearing has played.
    void Use(const std::string& preset, View& target) {
        // A fatal failure inside a helper only leaves that helper. The wrapper makes this method
        // return as well, instead of running on after a failed use.
        ASSERT_NO_FATAL_FAILURE(BoosterBarFixture::Use(preset, target));
        t.RunUntilIdle();
    }
};

// Seven taken cells, with (2, 0) and (0, 2) empty. No row or column has a colour common to its
// three cells, and no cell holds three equal rings, so what disappears in a test is the booster's
// work.
std::vector<RingSlots> Scattered() {
    return RingsBoardTest::Layout({{0, 0, {0, 1, -1}}, {1, 0, {-1, 2, -1}}, {0, 1, {1, -1, 2}}, {1, 1, {2, 0, -1}},
                                  {2, 1, {-1, -1, 1}}, {1, 2, {0, -1, -1}}, {2, 2, {-1, 1, 0}}});
}

// The click goes to the corner (0, 0), yet the cell emptied is index 4, which is 1 * 3 + 1, the
// centre. The booster is spent and the new board is saved.
TEST_F(RingsBoostersTest, TheExplosionClearsOnlyTheCentreWhereverThePlayerClicks) {
    StoreGame(Scattered(), {-1, -1, 0}, 3);
    GameController_Rings& g = StartWithBar({testing::BarEntry("Explosion", 0)});
    Hold("Explosion", 1);
    Use("Explosion", g.rings.At(0, 0)->view());
    std::vector<RingSlots> expected = Scattered();
    expected[4] = kNone;
    EXPECT_EQ(LiveCells(), expected);
    EXPECT_EQ(UserProgress::Current().GetItemsPurchasedCount("RingsExplosion"), 0);
    EXPECT_EQ(CellsOf(*StoredState()), expected);
    // Boosters take no undo snapshot here.
    EXPECT_TRUE(g.gameState->fieldSaves.empty());
}

// The clicked cell chooses the line. A click on (2, 1) clears row y = 1, at indices 1, 4 and 7; a
// click on (0, 1) clears column x = 0, at indices 0, 1 and 2; and ClearBrick on (2, 2) clears
// index 8 alone.
TEST_F(RingsBoostersTest, TheLineBoostersClearTheClickedCellsRowOrColumnAndClearBrickItsCell) {
    struct Case {
        const char* booster;
        Coords clicked;
        std::vector<int> cleared;  // x * 3 + y
    };
    for (const Case& c : {Case{"ClearHorizontalLine", {2, 1}, {1, 4, 7}}, Case{"ClearVerticalLine", {0, 1}, {0, 1, 2}},
                          Case{"ClearBrick", {2, 2}, {8}}}) {
        SCOPED_TRACE(c.booster);
        hub.reset();
        StoreGame(Scattered(), {-1, -1, 0}, 3);
        t.Restart();
        GameController_Rings& g = StartWithBar({testing::BarEntry(c.booster, 0)});
        Hold(c.booster, 1);
        Use(c.booster, g.rings[c.clicked]->view());
        std::vector<RingSlots> expected = Scattered();
        for (int i : c.cleared) expected[(size_t)i] = kNone;
        EXPECT_EQ(LiveCells(), expected);
    }
}

// The drop takes an undo snapshot and ClearBrick does not, so a single undo goes back past both.
// The ring removed at (0, 0) returns, the dropped one at (2, 2) leaves, and the set is on offer
// again.
TEST_F(RingsBoostersTest, UndoAfterABoosterReturnsToBeforeTheLastDrop) {
    StoreGame(Layout({{0, 0, {2, -1, -1}}}), {-1, 1, -1}, 9);
    GameController_Rings& g = StartWithBar({testing::BarEntry("Undo", 0), testing::BarEntry("ClearBrick", 0)});
    Hold("Undo", 1);
    Hold("ClearBrick", 1);
    const std::vector<RingSlots> before = LiveCells();
    DropAt(2, 2);
    ASSERT_TRUE(t.RunUntilIdle());
    ASSERT_EQ(SlotsAt(2, 2), (RingSlots{-1, 1, -1}));
    Use("ClearBrick", g.rings.At(0, 0)->view());
    ASSERT_EQ(SlotsAt(0, 0), kNone);

    // The cell passed here is just a place to click: the checks below expect the whole board, the
    // set and the score to be restored.
    Use("Undo", g.rings.At(1, 1)->view());
    EXPECT_EQ(LiveCells(), before);
    EXPECT_EQ(OfferedSet(), (RingSlots{-1, 1, -1}));
    EXPECT_EQ(Board().gameState->Score(), 9);
    EXPECT_EQ(CellsOf(*StoredState()), before);
    EXPECT_EQ(StoredState()->nextRing, (std::vector<int>{-1, 1, -1}));
    EXPECT_EQ(UserProgress::Current().GetItemsPurchasedCount("RingsUndo"), 0);
    // Exactly one set on offer, and it can be dropped again.
    std::vector<NextRingController*> sets;
    Board().view().GetInChildren(sets);
    EXPECT_EQ(sets.size(), 1u);
    // Repeating the same drop shows that the restored set can be dragged and that its cell is
    // really free.
    DropAt(2, 2);
    ASSERT_TRUE(t.RunUntilIdle());
    EXPECT_EQ(SlotsAt(2, 2), (RingSlots{-1, 1, -1}));
}

// The booster's target is the set itself, not a cell. The old set must be replaced without
// touching the board, and the new one must be saved.
TEST_F(RingsBoostersTest, TheRemovePieceBoosterOffersANewSet) {
    StoreGame(Layout({{0, 0, {2, -1, -1}}}), {-1, 1, -1}, 9);
    GameController_Rings& g = StartWithBar({testing::BarEntry("RemoveFigure", 0)});
    Hold("RemoveFigure", 1);
    NextRingController* old = g.nextRing.get();
    ASSERT_TRUE(t.Click(hub->ButtonOf("RemoveFigure").view()));
    // A press and release on the set, with a frame between, picks it as the booster's target.
    t.world().PointerDown(t.CentreOf(SetView()), 0);
    t.RunFrames(1);
    t.world().PointerUp(t.CentreOf(SetView()), 0);
    t.RunUntilIdle();
    ASSERT_TRUE(g.nextRing);
    // Objects are compared rather than colours, since a new set may happen to have the same rings.
    EXPECT_NE(g.nextRing.get(), old);
    EXPECT_EQ(UserProgress::Current().GetItemsPurchasedCount("RingsRemoveFigure"), 0);
    EXPECT_EQ(SlotsAt(0, 0), (RingSlots{2, -1, -1}));
    std::vector<NextRingController*> sets;
    g.view().GetInChildren(sets);
    EXPECT_EQ(sets.size(), 1u);
    EXPECT_EQ(StoredState()->nextRing, OfferedVector());
}

// The board answers this booster with an error line instead of an effect. The cells stay as they
// were and the count stays at 1, so the player does not pay for a booster that did nothing.
TEST_F(RingsBoostersTest, ClearNumberIsNotAvailableHereAndIsKept) {
    StoreGame(Scattered(), {-1, -1, 0}, 3);
    GameController_Rings& g = StartWithBar({testing::BarEntry("ClearNumber", 0)});
    Hold("ClearNumber", 1);
    const int errors = t.LogCount("Not implemented!", true);
    Use("ClearNumber", g.rings.At(1, 1)->view());
    EXPECT_EQ(t.LogCount("Not implemented!", true) - errors, 1);
    EXPECT_EQ(LiveCells(), Scattered());
    EXPECT_EQ(UserProgress::Current().GetItemsPurchasedCount("RingsClearNumber"), 1);
}

}  // namespace
}  // namespace septet
