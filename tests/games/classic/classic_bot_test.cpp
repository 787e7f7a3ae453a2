// A seeded bot plays long games on both boards and checks the board's bookkeeping after every move.
#include <cstdlib>

#include "framework/board/wave_algorithm.h"
#include "tests/games/classic/classic_test_support.h"
#include "tests/games/board_test_support.h"

namespace septet {
namespace {

class ClassicBotTest : public testing::ClassicBoardTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(ClassicBotTest, ThousandsOfMovesKeepBoardStoreAndScoreInStep) {
    const bool hexagonal = std::string(GetParam()) == "Hexagonal";
    if (hexagonal) {
        gameId = "Hexagonal";
        screen = "BoardTestHexagonal";
        size = {7, 7};
    }
    SeededRandom bot(20261223);
    GameController* g = &Start();
    int lastScore = g->gameState->Score();
    int moves = 0, games = 1;
    // tools/soak.sh raises the count through SEPTET_SOAK_MOVES for long runs under the sanitizers.
    const char* soak = std::getenv("SEPTET_SOAK_MOVES");
    constexpr int kNormalMoves = 2500;
    const int kMoves = soak && std::atoi(soak) > 0 ? std::atoi(soak) : kNormalMoves;
    while (moves < kMoves) {
        if (g->gameState->IsGameOver()) {
            testing::RestartAsTheButtonDoes(t, *g->gameState, gameId, screen);
            g = &Board();
            ASSERT_FALSE(g->gameState->IsGameOver());
            lastScore = g->gameState->Score();
            ++games;
            continue;
        }
        // A random brick and a random empty cell it can reach.
        std::vector<Coords> bricks, empty;
        for (int x = 0; x < size.x; ++x)
            for (int y = 0; y < size.y; ++y) (g->field.At(x, y) ? bricks : empty).push_back({x, y});
        ASSERT_FALSE(bricks.empty());
        ASSERT_FALSE(empty.empty());
        Coords from = bricks[(size_t)bot.Range(0, (int)bricks.size())];
        std::vector<Coords> reachable;
        for (Coords e : empty) {
            auto path = WaveAlgorithm::GetPath(
                g->field, from, e, [g](Coords c) { return g->GetAdjacentCoords(c); },
                [](const Ref<NumberedBrick>& b) { return !b; });
            if (path.size() >= 2) reachable.push_back(e);
        }
        if (reachable.empty()) {
            // A walled-in brick: the move is refused with NoPath and changes nothing.
            ClickCell(from.x, from.y);
            ClickCell(empty[0].x, empty[0].y);
            t.RunFrames(1);
            ++moves;
            continue;
        }
        Coords to = reachable[(size_t)bot.Range(0, (int)reachable.size())];
        ClickCell(from.x, from.y);
        ClickCell(to.x, to.y);
        ASSERT_TRUE(t.RunUntilIdle(20)) << "move " << moves << " never settled";
        ++moves;

        // The stored board is the board on screen.
        auto stored = StoredState();
        ASSERT_NE(stored, nullptr);
        ASSERT_EQ(stored->field, LiveField()) << "move " << moves;
        ASSERT_EQ(stored->nextBricks, Preview());
        ASSERT_NO_FATAL_FAILURE(testing::CheckBricksInTheirCells(*g, "move " + std::to_string(moves)));
        ASSERT_GE(g->gameState->Score(), lastScore);
        lastScore = g->gameState->Score();
    }
    EXPECT_GE(games, 1);
    RecordProperty("games", games);
    // The same seed plays the same games: these figures were recorded before the board's rules moved
    // out of its views, and any change in them is a change in the rules.
    struct Final {
        int games, score, top;
        const char* board;
    };
    const Final expected = hexagonal
        ? Final{49, 104, 444, "8,8,2,8,4,8,8,2,4,2,4,0,8,4,8,4,2,4,16,0,0,8,1,32,1,8,16,4,0,8,0,4,1,0,8,1,1,8,4,0,8,32,1,4,4,2,"
                              "0,32,1,"}
        : Final{28, 88, 320,
                "4,2,4,2,8,4,8,2,1,2,8,1,1,4,1,4,4,1,0,8,4,2,32,1,4,8,8,1,2,8,2,0,1,2,2,1,4,1,4,1,8,2,1,16,4,8,0,1,0,"
                "4,8,4,2,1,0,2,32,4,4,8,0,16,2,16,4,1,0,8,1,2,0,2,0,8,8,1,2,1,2,2,4,"};
    // The figures are pinned for the normal run; a soak of another length only checks every move.
    if (kMoves != kNormalMoves) return;
    std::string board;
    for (int n : LiveField()) board += std::to_string(n) + ",";
    EXPECT_EQ(games, expected.games);
    EXPECT_EQ(g->gameState->Score(), expected.score);
    EXPECT_EQ(g->gameState->TopScore(), expected.top);
    EXPECT_EQ(board, expected.board);
}

INSTANTIATE_TEST_SUITE_P(Boards, ClassicBotTest, ::testing::Values("Classic", "Hexagonal"));

}  // namespace
}  // namespace septet
