// A seeded bot drags thousands of ring sets onto the rings board and checks the board's bookkeeping
// after every drop.
#include <algorithm>
#include <set>

#include "presentation/themes/theme_controller.h"
#include "presentation/themes/theme_preset.h"
#include "tests/games/rings/rings_test_support.h"
#include "tests/games/board_test_support.h"

namespace septet {
namespace {

using RingsBotTest = testing::RingsBoardTest;

// Each round restarts a finished game, drops the offered set on a cell picked by the bot, lets the
// board settle and then compares the stored state with the views. The picks come from a seeded
// generator, so a failing drop number can be reached again. The totals gathered on the way are
// checked after the loop, because the per-drop checks alone would also pass on a run that met no
// lines or refusals.
TEST_F(RingsBotTest, ThousandsOfDropsKeepBoardStoreAndScoreInStep) {
    coinProbability = 0.15f;
    SeededRandom bot(20261224);
    // A pointer, not a reference, because a restart inside the loop has to point it at the new
    // board.
    GameController_Rings* g = &Start();
    int lastScore = 0, games = 1, highest = 0, lines = 0, refused = 0, mostColors = 0;
    const int kDrops = 3000;
    for (int drop = 0; drop < kDrops; ++drop) {
        if (g->gameState->IsGameOver()) {
            testing::RestartAsTheButtonDoes(t, *g->gameState, gameId, screen);
            g = &Board();
            ASSERT_FALSE(g->gameState->IsGameOver());
            lastScore = g->gameState->Score();
            ASSERT_EQ(lastScore, 0);
            ++games;
        }
        ASSERT_TRUE(g->nextRing) << "no set on offer at drop " << drop;
        // Copied before the drop, since a refused drop is later compared with it.
        const RingSlots set = OfferedSet();
        // Mostly a cell the set fits, sometimes any cell (which may refuse it).
        std::vector<Coords> fits, all;
        for (int x = 0; x < 3; ++x)
            for (int y = 0; y < 3; ++y) {
                all.push_back({x, y});
                if (ring_slots::CanMerge(SlotsAt(x, y), set)) fits.push_back({x, y});
            }
        // While the game is not over, at least one cell must take the offered set; otherwise the
        // player would be stuck.
        ASSERT_FALSE(fits.empty()) << "a set that fits nowhere at drop " << drop;
        // The upper bound is exclusive, as the index pick below relies on, so nine values of ten
        // (0 to 8) choose a fitting cell and a 9 chooses from the whole board.
        const std::vector<Coords>& pool = bot.Range(0, 10) < 9 ? fits : all;
        const Coords c = pool[(size_t)bot.Range(0, (int)pool.size())];
        // Worked out again for the chosen cell, because a pick from the whole board may still land
        // where the set fits.
        const bool fitsThere = ring_slots::CanMerge(SlotsAt(c.x, c.y), set);
        const size_t snapshots = g->gameState->fieldSaves.size();
        DropAt(c.x, c.y);
        // Read before the board settles, as the line show is over by the time it is idle.
        if (g->IsShowingLines()) ++lines;
        ASSERT_TRUE(t.RunUntilIdle(20)) << "drop " << drop << " never settled";
        t.RunFrames(1);
        if (!fitsThere) {
            ++refused;
            ASSERT_EQ(OfferedSet(), set) << "a refused set changed at drop " << drop;
            // A refused drop adds no undo snapshot.
            ASSERT_EQ(g->gameState->fieldSaves.size(), snapshots);
        }

        // The store holds what the views show.
        auto stored = StoredState();
        ASSERT_NE(stored, nullptr);
        ASSERT_EQ(CellsOf(*stored), LiveCells()) << "drop " << drop;
        ASSERT_EQ(stored->nextRing, OfferedVector()) << "drop " << drop;
        ASSERT_EQ(stored->isGameOver, g->gameState->IsGameOver());
        ASSERT_EQ(stored->colors, g->currentColorsCount);
        ASSERT_EQ(stored->score, g->gameState->Score());
        // One view per cell and one set, nothing left over; each cell in its place.
        std::vector<RingsController*> cellViews;
        g->fieldTransform->GetInChildren(cellViews);
        ASSERT_EQ(cellViews.size(), 9u) << "stray cells at drop " << drop;
        std::set<RingsController*> seen;
        for (int x = 0; x < 3; ++x)
            for (int y = 0; y < 3; ++y) {
                RingsController* cell = g->rings.At(x, y).get();
                ASSERT_NE(cell, nullptr);
                // insert gives false for a pointer already seen, so one view standing in two grid
                // places fails here.
                ASSERT_TRUE(seen.insert(cell).second) << "a cell in two places at drop " << drop;
                ASSERT_LT(Vec2::Distance(cell->view().anchoredPosition, g->GetBrickPosition(Vec2(Coords{x, y}))), 0.01f);
            }
        std::vector<NextRingController*> sets;
        g->view().GetInChildren(sets);
        ASSERT_EQ(sets.size(), 1u) << "drop " << drop;
        ASSERT_LT(Vec2::Distance(SetView().anchoredPosition, g->nextRing->HomePosition()), 0.01f);
        // Every value is one the rules make: colours in play, no cell of one colour, sets of one or two
        // different colours; the rings on screen are painted as their slots say.
        const ThemePreset& theme = ThemeController::Instance().CurrentTheme();
        for (int x = 0; x < 3; ++x)
            for (int y = 0; y < 3; ++y) {
                const RingSlots slots = SlotsAt(x, y);
                // OneColor gives -1 unless the three slots share a colour, and such a cell must
                // have been cleared by now.
                ASSERT_EQ(ring_slots::OneColor(slots), -1) << "drop " << drop;
                const std::vector<Ring*> rings = g->rings.At(x, y)->Rings();
                for (size_t i = 0; i < 3; ++i) {
                    ASSERT_GE(slots[i], -1);
                    ASSERT_LT(slots[i], g->currentColorsCount);
                    // An empty slot holds -1, which must not be used as an index into the theme's
                    // colours.
                    if (slots[i] < 0) continue;
                    ASSERT_EQ(rings[i]->image->color, theme.spriteColors[(size_t)slots[i]]) << "drop " << drop;
                    ASSERT_EQ(rings[i]->view().animAlpha, 1.0f) << "a faded ring in a taken slot at drop " << drop;
                }
            }
        const std::vector<int> setColors = ring_slots::Colors(OfferedSet());
        ASSERT_GE(setColors.size(), 1u);
        ASSERT_LE(setColors.size(), 2u);
        if (setColors.size() == 2) {
            ASSERT_NE(setColors[0], setColors[1]);
        }
        // The flag is compared in both directions: a full board must be over, and a board with a
        // free slot left must not be.
        ASSERT_EQ(g->gameState->IsGameOver(),
                  std::all_of(g->rings.begin(), g->rings.end(), [](const Ref<RingsController>& r) { return r->IsFull(); }));
        // Within one game the score may stand still but not fall; the restart branch sets
        // lastScore back to 0.
        ASSERT_GE(g->gameState->Score(), lastScore);
        lastScore = g->gameState->Score();
        highest = std::max(highest, lastScore);
        mostColors = std::max(mostColors, g->currentColorsCount);
    }
    RecordProperty("games", games);
    RecordProperty("highest", highest);
    RecordProperty("lineShows", lines);
    // These minimums prove that the run reached the cases it is meant to cover: a restart, line
    // shows, refusals and a colour count that grew beyond the starting three.
    EXPECT_GE(games, 2);
    EXPECT_GT(lines, 100);
    EXPECT_GT(refused, 50);
    EXPECT_GE(mostColors, 4);
}

}  // namespace
}  // namespace septet
