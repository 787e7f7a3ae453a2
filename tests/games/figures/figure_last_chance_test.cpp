// The shipped last-chance rule of each figure game rescues a lost board: after the clearing every figure
// left in the tray fits, the game goes on, and its undo history is gone.
#include "framework/hub/game_preset.h"
#include "framework/lastchance/last_chance_rules.h"
#include "tests/games/block1010/block1010_test_support.h"
#include "tests/games/make10/make10_test_support.h"

namespace septet {
namespace {

LastChance ShippedRule(const std::string& gameId) {
    GamePresetsList list = GamePresetsList::Load();
    const int index = list.IndexOf(gameId);
    if (index < 0) throw std::runtime_error("no preset " + gameId);
    return list.presets[(size_t)index].lastChance;
}

// Every cell of a chequer but one is taken: only a single brick fits, and it takes the last cell.
std::map<std::pair<int, int>, int> Chequer(Coords size, int value) {
    std::map<std::pair<int, int>, int> bricks;
    for (int x = 0; x < size.x; ++x)
        for (int y = 0; y < size.y; ++y)
            if ((x + y) % 2 == 0 && !(x == size.x - 1 && y == size.y - 1)) bricks[{x, y}] = value;
    return bricks;
}

template <class Base, class Board>
class LastChanceTest : public Base {
protected:
    void LoseAndRescue(Board& g) {
        InstallLastChanceRules();
        this->DragFigure(0, {this->size.x - 1, this->size.y - 1});
        ASSERT_TRUE(this->t.RunUntilIdle(5));
        ASSERT_TRUE(g.gameState->IsGameOver());
        g.LastChance(ShippedRule(this->gameId));
        ASSERT_TRUE(this->t.RunUntilIdle(5));
        EXPECT_FALSE(g.gameState->IsGameOver());
        EXPECT_TRUE(g.gameState->fieldSaves.empty());
        bool any = false;
        for (size_t i = 0; i < g.tray.Size(); ++i) {
            FigureController& f = this->Figure((int)i);
            if (f.IsEmpty()) continue;
            any = true;
            EXPECT_TRUE(g.tray.FitsAnywhere(f)) << "figure " << i;
            EXPECT_EQ(f.view().alpha, 1.0f);
        }
        EXPECT_TRUE(any);
        EXPECT_FALSE(this->StoredState()->isGameOver);
    }
};

using LastChance1010Test = LastChanceTest<testing::Board1010Test, GameController1010>;
using LastChanceMake10Test = LastChanceTest<testing::BoardMake10Test, GameController_Make10>;

TEST_F(LastChance1010Test, TheShippedRuleGivesEveryFigureRoom) {
    StoreGame(Chequer(size, 2), {{0, 0, 1}, {6, 90, 2}, {3, 90, 4}}, 60);
    LoseAndRescue(Start());
}

TEST_F(LastChanceMake10Test, TheShippedRuleGivesEveryFigureRoom) {
    StoreGame(Chequer(size, 1), {{0, 0, {1}}, {4, 0, {1, 1, 1, 1}}, {2, 90, {1, 1, 1}}}, 60);
    LoseAndRescue(Start());
}

}  // namespace
}  // namespace septet
