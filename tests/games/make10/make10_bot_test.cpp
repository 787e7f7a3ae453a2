// A seeded bot drags numbered figures for thousands of drops and checks the board's bookkeeping after
// each: some drops land while the merges of the last one still play.

#include "tests/games/make10/make10_test_support.h"
#include "tests/games/board_test_support.h"

namespace septet {
namespace {

using testing::BoardMake10Test;

TEST_F(BoardMake10Test, ThousandsOfDropsKeepBoardTrayCountersStoreAndScoreInStep) {
    SeededRandom bot(20261223);
    GameController_Make10* g = &Start();
    int lastScore = g->gameState->Score();
    int drops = 0, games = 1, merges = 0;
    const int kDrops = 2000;
    while (drops < kDrops) {
        if (g->gameState->IsGameOver()) {
            ASSERT_FALSE(AnyFigureFits(g->BoardValues(), g->TrayValues(), RulesMake10::Shapes()));
            testing::RestartAsTheButtonDoes(t, *g->gameState, gameId, screen);
            g = &Board();
            ASSERT_FALSE(g->gameState->IsGameOver());
            lastScore = g->gameState->Score();
            ++games;
            continue;
        }
        const FigureTrayValues tray = g->TrayValues();
        const NumberField board = g->BoardValues();
        int slot = -1;
        std::vector<Coords> cells;
        if (!PickDrop(board, tray, RulesMake10::Shapes(), bot, slot, cells)) {
            // Only while merges play can a tray fit nowhere without the game being over yet.
            ASSERT_TRUE(g->IsMerging()) << "drop " << drops;
            ASSERT_TRUE(t.RunUntilIdle(10));
            continue;
        }
        const Coords origin = FigureOrigin(cells);
        const int before = g->gameState->Score();
        DragFigure(slot, origin);
        ++drops;
        ASSERT_GT(g->gameState->Score(), before) << "the drop at drop " << drops << " was not taken";
        merges += g->gameState->Score() - before - (int)tray[(size_t)slot].values.size();
        // Half the time the next drop comes while the merges still play.
        if (bot.Range(0, 2) == 0) {
            ASSERT_TRUE(t.RunUntilIdle(10));
        }

        auto stored = StoredState();
        ASSERT_NE(stored, nullptr);
        ASSERT_EQ(stored->field, Live()) << "drop " << drops;
        ASSERT_EQ(stored->figures, g->figures);
        for (size_t i = 0; i < g->tray.Size(); ++i) {
            ASSERT_EQ(Figure((int)i).IsEmpty(), g->figures[i] < 0);
            ASSERT_EQ(stored->figureStates[i].State, FigureNumbers((int)i));
        }
        // While merges play their bricks are still under the board, so the views are counted after.
        ASSERT_NO_FATAL_FAILURE(testing::CheckBricksInTheirCells(
            *g, "drop " + std::to_string(drops),
            [](NumberedBrick& b, Coords) {
                ASSERT_GE(b.Number(), 1);
                ASSERT_LE(b.Number(), 6);
                ASSERT_EQ(b.ColorIndex(), b.Number() - 1);
            },
            g->IsMerging() ? std::nullopt : std::optional<size_t>(0)));
        // No complete line is left on the board the rules see.
        NumberField after = g->BoardValues();
        ASSERT_TRUE(g->Rules().ResolveLines(after, nullptr).empty());
        if (!g->IsMerging()) {
            const std::vector<int> rows = RulesMake10::RowSums(g->BoardValues());
            for (int y = 0; y < size.y; ++y) ASSERT_EQ(Row(y).Value(), rows[(size_t)y]);
        }
        ASSERT_GE(g->gameState->Score(), lastScore);
        lastScore = g->gameState->Score();
    }
    EXPECT_GE(games, 2);
    EXPECT_GT(merges, 50);
    RecordProperty("games", games);
    RecordProperty("merges", merges);
}

}  // namespace
}  // namespace septet
