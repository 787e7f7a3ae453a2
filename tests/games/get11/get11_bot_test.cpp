// A seeded bot taps thousands of bricks on the Get 11 board and checks the board's bookkeeping after
// every tap.
#include <algorithm>

#include "tests/games/get11/get11_test_support.h"

namespace septet {
namespace {

using Get11BotTest = testing::Get11BoardTest;

// Plays 3000 taps, starting a new game whenever one ends, and lets the board settle after each tap
// before comparing the stored state, the views and the score. The bounds for a tap come from the
// state before it, so the largest number and the last score are carried from one turn to the next.
TEST_F(Get11BotTest, ThousandsOfTapsKeepBoardStoreAndScoreInStep) {
    coinProbability = 0.1f;
    // The fixed seed makes the bot draw the same sequence each run.
    SeededRandom bot(20261223);
    GameController_Get11* g = &Start();
    int lastScore = g->gameState->Score();
    int largest = 0;
    for (int v : LiveField()) largest = std::max(largest, v);
    int games = 1, highest = 0;
    const int kTaps = 3000;
    for (int tap = 0; tap < kTaps; ++tap) {
        if (g->gameState->IsGameOver()) {
            // The restart hands back the controller to use from here on, and both carried values
            // start again from the new board.
            g = &RestartGame();
            ASSERT_FALSE(g->gameState->IsGameOver());
            lastScore = g->gameState->Score();
            largest = 0;
            for (int v : LiveField()) largest = std::max(largest, v);
            ++games;
        }
        // Mostly a brick that has an equal neighbour, sometimes any brick.
        std::vector<Coords> pairs, all;
        for (int x = 0; x < size.x; ++x)
            for (int y = 0; y < size.y; ++y) {
                all.push_back({x, y});
                for (Coords n : g->GetAdjacentCoords({x, y}))
                    if (NumberAt(n.x, n.y) == NumberAt(x, y)) {
                        pairs.push_back({x, y});
                        // One equal neighbour is enough, and stopping here keeps a cell from being
                        // listed twice.
                        break;
                    }
            }
        ASSERT_FALSE(pairs.empty()) << "a running game with no move at tap " << tap;
        // Range leaves out its upper bound, so 0 to 7 out of 0 to 9 picks a pair eight times in
        // ten.
        const std::vector<Coords>& pool = bot.Range(0, 10) < 8 ? pairs : all;
        Coords c = pool[(size_t)bot.Range(0, (int)pool.size())];
        Tap(c.x, c.y);
        ASSERT_TRUE(t.RunUntilIdle(20)) << "tap " << tap << " never settled";

        auto stored = StoredState();
        ASSERT_NE(stored, nullptr);
        ASSERT_EQ(stored->field, LiveField()) << "tap " << tap;
        ASSERT_EQ(stored->isGameOver, g->gameState->IsGameOver());
        int newLargest = 0;
        size_t bricks = 0;
        ASSERT_NO_FATAL_FAILURE(testing::CheckBricksInTheirCells(
            *g, "tap " + std::to_string(tap),
            [&](NumberedBrick& b, Coords) {
                // A tap raises one brick by one; refills bring at most 5.
                ASSERT_GE(b.Number(), 1);
                // With a largest of 3 the limit is max(4, 5) = 5, and with 7 it is 8.
                ASSERT_LE(b.Number(), std::max(largest + 1, 5));
                ASSERT_EQ(b.ColorIndex(), b.Number() - 1);
                newLargest = std::max(newLargest, b.Number());
            },
            0, &bricks));
        ASSERT_EQ(bricks, (size_t)(size.x * size.y)) << "holes after tap " << tap;
        ASSERT_GE(g->gameState->Score(), lastScore);
        lastScore = g->gameState->Score();
        // Replaced only now, since the checks above needed the value from before the tap.
        largest = newLargest;
        highest = std::max(highest, largest);
    }
    RecordProperty("games", games);
    RecordProperty("highest", highest);
    // These floors show that the run went through a restart and built up high numbers.
    EXPECT_GE(games, 2);
    EXPECT_GE(highest, 7);
}

}  // namespace
}  // namespace septet
