// A seeded bot plays thousands of bricks on the falling board with keys and column taps, and checks the
// board's bookkeeping after every landing.

#include "tests/games/falling/falling_test_support.h"

namespace septet {
namespace {

using FallingBotTest = testing::FallingBoardTest;

TEST_F(FallingBotTest, ThousandsOfBricksKeepBoardStoreAndScoreInStep) {
    coinProbability = 0.1f;
    SeededRandom bot(20261223);
    GameController_2048Bricks* g = &Start();
    int lastScore = g->gameState->Score();
    int games = 1, highest = 0;
    const int kBricks = 2000;
    for (int brick = 0; brick < kBricks; ++brick) {
        if (g->gameState->IsGameOver()) {
            g = &RestartGame();
            ASSERT_FALSE(g->gameState->IsGameOver());
            lastScore = g->gameState->Score();
            ++games;
        }
        ASSERT_TRUE(g->currentBrick) << "brick " << brick;
        // A few shifts by key or tap, sometimes a wait, then the drop (a tap drops by itself).
        const int shifts = bot.Range(0, 3);
        for (int i = 0; i < shifts; ++i) t.Press(bot.Range(0, 2) ? Key::Left : Key::Right);
        if (bot.Range(0, 4) == 0) t.RunFor(0.9f);
        if (bot.Range(0, 2)) TapColumn(bot.Range(0, size.x));
        else t.Press(Key::Down);
        ASSERT_TRUE(WaitForNextBrick()) << "brick " << brick << " never settled";

        auto stored = StoredState();
        ASSERT_NE(stored, nullptr);
        ASSERT_EQ(stored->field, LiveField()) << "brick " << brick;
        ASSERT_EQ(stored->isGameOver, g->gameState->IsGameOver());
        if (!g->gameState->IsGameOver()) {
            ASSERT_EQ(stored->currentBrick, g->currentBrick->Number());
            ASSERT_EQ(stored->nextBrick, g->nextBrick->Number());
            ASSERT_TRUE(FallingRules::IsBrickNumber(g->currentBrick->Number()));
            ASSERT_TRUE(FallingRules::IsBrickNumber(g->nextBrick->Number()));
            ASSERT_FALSE(g->field[g->currentBrickCoords]) << "the controlled brick shares its cell";
        }
        ASSERT_NO_FATAL_FAILURE(testing::CheckBricksInTheirCells(
            *g, "brick " + std::to_string(brick),
            [&](NumberedBrick& b, Coords c) {
                ASSERT_TRUE(FallingRules::IsBrickNumber(b.Number())) << b.Number();
                ASSERT_EQ(b.ColorIndex(), FallingRules::GetColorIndex(b.Number()));
                // Bricks stand on the bottom or on another brick once the chain is over.
                ASSERT_TRUE(c.y == 0 || g->field.At(c.x, c.y - 1)) << "a floating brick at " << c.x << "," << c.y;
                highest = std::max(highest, b.Number());
            },
            g->currentBrick ? 1 : 0));
        ASSERT_GE(g->gameState->Score(), lastScore);
        lastScore = g->gameState->Score();
    }
    RecordProperty("games", games);
    RecordProperty("highest", highest);
    EXPECT_GE(games, 2);
    EXPECT_GE(highest, 256);
}

}  // namespace
}  // namespace septet
