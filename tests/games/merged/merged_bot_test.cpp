// A seeded bot plays long merged games through the harness, turning and dragging the piece like a
// finger, sometimes dropping the next piece while the last drop's merges still play, and checks the
// board's bookkeeping after every drop.

#include "tests/games/merged/merged_test_support.h"
#include "tests/games/board_test_support.h"

namespace septet {
namespace {

class MergedBotTest : public testing::MergedBoardTest {};

// Where the second brick of a pair stands, from the first, after this many quarter turns.
Coords SecondBrick(Coords first, int turns) {
    static const Coords kOffsets[] = {{1, 0}, {0, -1}, {-1, 0}, {0, 1}};
    return first + kOffsets[turns % 4];
}

TEST_F(MergedBotTest, ThousandsOfDropsKeepBoardStoreAndScoreInStep) {
    SeededRandom bot(20261224);
    GameController_Merged* g = &Start();
    int lastScore = g->gameState->Score();
    int drops = 0, games = 1, hurried = 0, turns = 0;
    const int kDrops = 2000;
    while (drops < kDrops) {
        if (g->gameState->IsGameOver()) {
            testing::RestartAsTheButtonDoes(t, *g->gameState, gameId, screen);
            g = &Board();
            ASSERT_FALSE(g->gameState->IsGameOver());
            lastScore = g->gameState->Score();
            ++games;
            continue;
        }
        std::vector<int> piece = g->PieceNumbers();
        ASSERT_FALSE(piece.empty()) << "drop " << drops;
        const NumberField board = g->DecidedBoard();
        // Every place the piece fits, in every turn.
        struct Place {
            Coords first;
            int turns;
        };
        std::vector<Place> places;
        for (int x = 0; x < size.x; ++x)
            for (int y = 0; y < size.y; ++y) {
                if (board.At(x, y)) continue;
                for (int k = 0; k < 4; ++k) {
                    if (piece.size() == 1) {
                        places.push_back({{x, y}, k});
                        continue;
                    }
                    Coords second = SecondBrick({x, y}, k);
                    if (board.Contains(second) && !board[second]) places.push_back({{x, y}, k});
                }
            }
        ASSERT_FALSE(places.empty()) << "a piece on offer that fits nowhere at drop " << drops;
        Place place = places[(size_t)bot.Range(0, (int)places.size())];
        const int taps = (place.turns - (int)std::lround(-Piece().TargetRotation() / 90) + 4) % 4;
        for (int i = 0; i < taps; ++i) {
            TapPiece();
            t.RunFor(0.17f);
            ++turns;
        }
        DropAt(place.first);
        ASSERT_TRUE(Piece().IsEmpty()) << "the piece fits but was not taken at drop " << drops;
        ++drops;
        // Now and then the next drop comes while this one's merges still play.
        if (g->isAnimating && bot.Range(0, 4) == 0) {
            t.RunFor(0.12f);
            ++hurried;
            continue;
        }
        ASSERT_TRUE(t.RunUntilIdle(20)) << "drop " << drops << " never settled";

        auto stored = StoredState();
        ASSERT_NE(stored, nullptr);
        ASSERT_EQ(stored->field, LiveField()) << "drop " << drops;
        if (!g->gameState->IsGameOver()) {
            ASSERT_EQ(stored->nextBricks, g->PieceNumbers()) << "drop " << drops;
        }
        ASSERT_EQ(stored->score, g->gameState->Score());
        ASSERT_NO_FATAL_FAILURE(testing::CheckBricksInTheirCells(*g, "drop " + std::to_string(drops), [](NumberedBrick& b, Coords) {
            ASSERT_GE(b.Number(), 1);
            ASSERT_LE(b.Number(), GameController_Merged::MaxNumber);
            ASSERT_FLOAT_EQ(b.view().localRotation, 0.0f);
        }));
        for (int n : g->PieceNumbers()) ASSERT_TRUE(n >= 1 && n <= 6);
        ASSERT_GE(g->gameState->Score(), lastScore);
        lastScore = g->gameState->Score();
    }
    RecordProperty("games", games);
    EXPECT_GT(hurried, 50);
    EXPECT_GT(turns, 500);
    EXPECT_GT(games, 5);
    // The same seed plays the same games; a change in these figures is a change in the rules or in what
    // the piece takes from the pointer.
    std::string field;
    for (int n : LiveField()) field += std::to_string(n) + ",";
    EXPECT_EQ(games, 97);
    EXPECT_EQ(g->gameState->TopScore(), 42);
    EXPECT_EQ(field, "5,0,0,0,0,3,2,4,6,4,5,0,0,0,0,0,0,3,2,0,0,3,2,1,0,");
}

}  // namespace
}  // namespace septet
