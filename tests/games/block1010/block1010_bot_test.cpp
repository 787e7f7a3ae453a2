// A seeded bot drags figures for thousands of drops and checks the board's bookkeeping after each.

#include "tests/games/block1010/block1010_test_support.h"
#include "tests/games/board_test_support.h"

namespace septet {
namespace {

using testing::Board1010Test;

// Each pass of the loop either restarts a finished game, which does not count as a drop, or makes
// one drop and then compares the live bricks, the tray, the stored game and the score with each
// other.
TEST_F(Board1010Test, ThousandsOfDropsKeepBoardTrayStoreAndScoreInStep) {
    coinProbability = 0.1f;
    // The fixed seed makes the bot draw the same numbers in each run.
    SeededRandom bot(20261223);
    GameController1010* g = &Start();
    int lastScore = g->gameState->Score();
    int drops = 0, games = 1;
    const int kDrops = 2000;
    while (drops < kDrops) {
        if (g->gameState->IsGameOver()) {
            // No figure of the tray fits anywhere: the rules agree.
            ASSERT_FALSE(AnyFigureFits(g->BoardValues(), g->TrayValues(), Rules1010::Shapes()));
            testing::RestartAsTheButtonDoes(t, *g->gameState, gameId, screen);
            // The board is fetched again because the old pointer belongs to the game before the
            // restart; the score baseline below starts over for the same reason.
            g = &Board();
            ASSERT_FALSE(g->gameState->IsGameOver());
            ASSERT_EQ(BrickCount(), 9);
            lastScore = g->gameState->Score();
            ++games;
            continue;
        }
        // A random figure that fits, at a random place where it fits.
        const FigureTrayValues tray = g->TrayValues();
        const NumberField board = g->BoardValues();
        int slot = -1;
        std::vector<Coords> cells;
        ASSERT_TRUE(PickDrop(board, tray, Rules1010::Shapes(), bot, slot, cells))
            << "a game with no fitting figure is not over, drop " << drops;
        const Coords origin = FigureOrigin(cells);
        const int bricksBefore = BrickCount();
        Pick(slot);
        MoveTo(origin);
        // Read before the release, since afterwards the slot can be empty or hold a newly dealt
        // figure.
        const Coords reached = FigureOrigin(Figure(slot));
        Release();
        ++drops;
        // An emptied slot cannot be the only sign, because dropping the last figure refills the
        // tray; a changed brick count or a higher score then shows that the drop was taken.
        ASSERT_TRUE(Figure(slot).IsEmpty() || g->tray.Size() == 0 || BrickCount() != bricksBefore ||
                    g->gameState->Score() > lastScore)
            << "the drop at drop " << drops << " was not taken: shape " << tray[(size_t)slot].shape << " turned "
            << tray[(size_t)slot].rotation << " to " << origin.x << "," << origin.y << " reached " << reached.x << ","
            << reached.y;
        ASSERT_TRUE(t.RunUntilIdle(5));

        auto stored = StoredState();
        ASSERT_NE(stored, nullptr);
        ASSERT_EQ(stored->field, Live()) << "drop " << drops;
        ASSERT_EQ(stored->figures, g->figures);
        for (size_t i = 0; i < g->tray.Size(); ++i) {
            FigureController& f = Figure((int)i);
            // A negative shape marks a used slot. It has no first brick to read a colour from, so
            // the checks below skip it.
            ASSERT_EQ(f.IsEmpty(), g->figures[i] < 0);
            if (f.IsEmpty()) continue;
            ASSERT_EQ(stored->figureIndexes[i], f.BrickAt(0)->ColorIndex());
            ASSERT_EQ(stored->figureRotations[i], f.view().localRotation);
            ASSERT_EQ((int)f.LiveBricks().size(), Rules1010::Shapes()[(size_t)g->figures[i]].Bricks());
        }
        // An ASSERT in the lambda leaves only the lambda, so the outer macro is what stops the
        // test on such a failure.
        ASSERT_NO_FATAL_FAILURE(testing::CheckBricksInTheirCells(*g, "drop " + std::to_string(drops), [](NumberedBrick& b, Coords) {
            ASSERT_GE(b.ColorIndex(), 0);
            ASSERT_LT(b.ColorIndex(), 6);
        }));
        // No full line is left standing.
        ASSERT_TRUE(Rules1010::FullLines(g->BoardValues()).empty());
        ASSERT_GE(g->gameState->Score(), lastScore);
        lastScore = g->gameState->Score();
    }
    // At least one restart must have happened, or the game-over branch was never exercised.
    EXPECT_GE(games, 2);
    RecordProperty("games", games);
}

}  // namespace
}  // namespace septet
