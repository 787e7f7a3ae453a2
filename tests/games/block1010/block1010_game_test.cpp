// The 1010 game played through the harness: drops, clears, the tray, coins, undo, saving and resuming.
#include <set>

#include "tests/games/block1010/block1010_test_support.h"
#include "framework/kit/first_run_hint.h"
#include "platform/data_files.h"
#include "presentation/themes/theme_preset.h"
#include "tests/games/boosters/booster_hub_driver.h"

namespace septet {
namespace {

using testing::Board1010Test;
using testing::StoredFigure;

TEST_F(Board1010Test, NewGameHasNineBricksOnDistinctCellsAFullTrayAndNoScore) {
    GameController1010& g = Start();
    std::set<std::pair<int, int>> cells;
    for (int x = 0; x < size.x; ++x)
        for (int y = 0; y < size.y; ++y)
            if (NumberedBrick* b = g.field.At(x, y).get()) {
                cells.insert({x, y});
                EXPECT_GE(b->ColorIndex(), 0);
                EXPECT_LT(b->ColorIndex(), 6);
                EXPECT_EQ(b->Number(), b->ColorIndex());
            }
    // The set holds one entry per occupied cell, so two starting bricks placed on the same cell
    // would leave fewer than nine.
    EXPECT_EQ(cells.size(), 9u);
    for (size_t i = 0; i < g.tray.Size(); ++i) EXPECT_FALSE(Figure((int)i).IsEmpty());
    EXPECT_EQ(g.gameState->Score(), 0);
    auto stored = StoredState();
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->field, Live());
    EXPECT_EQ(stored->figures, g.figures);
}

TEST_F(Board1010Test, StartingBricksTakeDistinctCellsEvenWhenTheDrawsRepeat) {
    // The same index drawn nine times still gives nine cells: each drawn cell leaves the list.
    for (int i = 0; i < 9; ++i) {
        // Each brick takes two draws, first the index into the list of free cells and then the
        // colour, so the values must be queued in this order.
        t.random().PushInt(0);
        t.random().PushInt(i % 6);
    }
    Rules1010 rules;
    NumberField board(10, 10);
    rules.SpawnStartingBricks(board, t.random());
    int bricks = 0;
    for (int v : board) bricks += v != 0;
    EXPECT_EQ(bricks, 9);
    // Taking index 0 each time walks up column 0, and a colour is stored one higher because 0
    // means an empty cell. The eighth brick, for example, draws colour 7 % 6 = 1 and leaves 2 at
    // (0, 7).
    for (int y = 0; y < 9; ++y) EXPECT_EQ(board.At(0, y), y % 6 + 1);
}

TEST_F(Board1010Test, CompletingARowScoresTheBricksThenTheRow) {
    std::map<std::pair<int, int>, int> bricks;
    for (int x = 0; x < 7; ++x) bricks[{x, 0}] = 2;
    // Each figure is given as shape, turn and colour. Shape 2 unturned is three bricks in a line,
    // just enough to fill the gap at x = 7 to 9.
    StoreGame(bricks, {{2, 0, 4}, {0, 0, 1}, {1, 0, 3}});
    GameController1010& g = Start();
    std::vector<int> scores;
    g.gameState->StateUpdate.Subscribe([&] { scores.push_back(g.gameState->Score()); });
    // Never played before: the first-run hint shows until this drop.
    ASSERT_NE(g.view().Get<FirstRunHint>(), nullptr);
    EXPECT_TRUE(g.view().Get<FirstRunHint>()->Showing());
    DragFigure(0, {7, 0});
    // The listener hears two updates: 3 for the bricks laid, then 10 more for the full row. A
    // single update of 13 would fail here.
    EXPECT_EQ(scores, (std::vector<int>{3, 13}));
    EXPECT_FALSE(g.view().Get<FirstRunHint>()->Showing());
    EXPECT_EQ(BrickCount(), 0);
    EXPECT_TRUE(Figure(0).IsEmpty());
    EXPECT_EQ(g.figures[0], -1);
    t.RunUntilIdle();
    EXPECT_EQ(StoredState()->field, Live());
    EXPECT_EQ(StoredState()->score, 13);
}

TEST_F(Board1010Test, ARowAndAColumnAtOnceClearTheirCellsOnce) {
    std::map<std::pair<int, int>, int> bricks;
    // Starting at 1 leaves the shared corner (0, 0) empty, so one brick there completes both the
    // row and the column.
    for (int i = 1; i < 10; ++i) {
        bricks[{i, 0}] = 1;
        bricks[{0, i}] = 3;
    }
    bricks[{5, 5}] = 0;
    StoreGame(bricks, {{0, 0, 5}, {1, 0, 1}, {2, 0, 3}});
    GameController1010& g = Start();
    DragFigure(0, {0, 0});
    // The brick itself gives 1 and the two lines give 10 + 10 - 1 = 19 because the corner counts
    // once, which makes 20.
    EXPECT_EQ(g.gameState->Score(), 1 + size.x + size.y - 1);
    EXPECT_EQ(BrickCount(), 1);
    // The brick at (5, 5) lies on neither line and must survive the clear.
    EXPECT_TRUE(g.field.At(5, 5));
}

TEST_F(Board1010Test, TheLastFigureDealsANewSetBeforeTheGameOverTest) {
    // Only slot 1 holds a figure, so this drop empties the tray. A game-over test made before the
    // deal would find no figure left that fits.
    StoreGame({}, {{-1}, {0, 0, 2}, {-1}});
    GameController1010& g = Start();
    int overs = 0;
    g.GameOver.Subscribe([&] { ++overs; });
    DragFigure(1, {4, 4});
    EXPECT_EQ(overs, 0);
    EXPECT_FALSE(g.gameState->IsGameOver());
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(Figure(i).IsEmpty()) << i;
        EXPECT_GE(g.figures[(size_t)i], 0);
    }
    EXPECT_EQ(StoredState()->figures, g.figures);
}

TEST_F(Board1010Test, NoFigureFittingEndsTheGameAndAStoredGameOverStartsFresh) {
    // Chequered but for a 2-cell gap at (0,0),(1,0)... taken by the drop; then only long figures remain.
    std::map<std::pair<int, int>, int> bricks;
    for (int x = 0; x < 10; ++x)
        for (int y = 0; y < 10; ++y)
            if ((x + y) % 2 == 0 && !(x == 0 && y == 0)) bricks[{x, y}] = 0;
    // Once the single brick fills (0, 0), each empty cell has only filled neighbours, so the two
    // larger figures have no place. Each row and column is only half full, so the drop clears
    // nothing.
    StoreGame(bricks, {{0, 0, 2}, {1, 0, 1}, {3, 90, 4}});
    GameController1010& g = Start();
    int overs = 0;
    g.GameOver.Subscribe([&] { ++overs; });
    DragFigure(0, {0, 0});
    EXPECT_EQ(overs, 1);
    EXPECT_TRUE(g.gameState->IsGameOver());
    EXPECT_TRUE(StoredState()->isGameOver);
    // Kept as a number before the restart, to show that the best score outlives the finished game
    // while the score returns to 0.
    const int best = g.gameState->TopScore();
    t.Restart();
    GameController1010& fresh = Start();
    EXPECT_FALSE(fresh.gameState->IsGameOver());
    EXPECT_EQ(BrickCount(), 9);
    EXPECT_EQ(fresh.gameState->Score(), 0);
    EXPECT_EQ(fresh.gameState->TopScore(), best);
}

TEST_F(Board1010Test, CoinChanceZeroNeverPaysAndOneAlwaysPaysOne) {
    for (float p : {0.0f, 1.0f}) {
        SCOPED_TRACE(p);
        // The second pass must not resume the game left by the first; it needs its own full tray
        // of single bricks.
        t.store().DeleteKey(gameId);
        t.Restart();
        coinProbability = p;
        StoreGame({}, {{0, 0, 1}, {0, 0, 2}, {0, 0, 3}});
        Start();
        int coins = UserProgress::Current().Coins();
        for (int i = 0; i < 3; ++i) {
            // The bricks land at (0, 5), (2, 5) and (4, 5), so they never overlap or complete a
            // line.
            DragFigure(i, {i * 2, 5});
            EXPECT_EQ(UserProgress::Current().Coins(), coins + (p > 0 ? 1 : 0));
            // The baseline moves with each drop, so the check is on what that one drop paid and
            // not on the total.
            coins = UserProgress::Current().Coins();
        }
    }
}

TEST_F(Board1010Test, EveryDropIsSavedAndResumedExactlyAfterARestart) {
    // Turned figures in different colours make a lost or swapped turn or colour show up after the
    // restart.
    StoreGame({{{0, 0}, 1}}, {{6, 90, 1}, {2, 180, 3}, {4, 270, 5}});
    GameController1010& g = Start();
    DragFigure(1, {3, 3});
    ASSERT_TRUE(Figure(1).IsEmpty());
    // These are copies taken before the restart, as the board they come from does not outlive it.
    const std::vector<int> field = Live();
    const std::vector<StoredFigure> tray = LiveTray();
    const int score = g.gameState->Score();
    t.Restart();
    GameController1010& again = Start();
    EXPECT_EQ(Live(), field);
    EXPECT_EQ(LiveTray(), tray);
    EXPECT_EQ(again.gameState->Score(), score);
    // The single drop left one saved step, and it must be resumed along with the board.
    EXPECT_EQ(again.gameState->fieldSaves.size(), 1u);
}

TEST_F(Board1010Test, BadStoredFiguresGiveAFreshBoardAndOneLogLine) {
    struct Case {
        const char* name;
        std::vector<StoredFigure> figures;
    };
    const std::vector<Case> cases = {
        {"two slots for three figures", {{0, 0, 1}, {1, 0, 1}}},
        {"a shape the game has not", {{11, 0, 1}, {1, 0, 1}, {2, 0, 1}}},
        {"a colour the game has not", {{1, 0, 6}, {1, 0, 1}, {2, 0, 1}}},
        {"a turn that is not a quarter", {{1, 45, 1}, {1, 0, 1}, {2, 0, 1}}},
        {"a board of another size", {{0, 0, 1}, {1, 0, 1}, {2, 0, 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        t.Restart();
        StoreGame({{{4, 4}, 1}}, c.figures, 50);
        // The figures of this case are valid; the damage is done here by cutting the stored field
        // from 100 cells to 99.
        if (std::string(c.name) == "a board of another size") {
            auto state = StoredState();
            state->field.resize(99);
            t.store().SetString(gameId, ToJson(*state));
        }
        // Counted before the start so that lines logged by earlier cases do not matter: each bad
        // game must add exactly one.
        const int errors = t.LogCount("1010", true);
        GameController1010& g = Start();
        EXPECT_EQ(t.LogCount("1010", true), errors + 1);
        // The stored game had one brick, so nine show that a new board was dealt and nothing of
        // the bad one was kept.
        EXPECT_EQ(BrickCount(), 9);
        EXPECT_EQ(g.gameState->Score(), 0);
        for (int i = 0; i < 3; ++i) EXPECT_FALSE(Figure(i).IsEmpty());
    }
}

using Boosters1010Test = testing::BoosterBarFixture<Board1010Test>;

TEST_F(Boosters1010Test, UndoBringsBackFiguresTurnsColoursAndUsedSlots) {
    // Slot 1 is already used at the start. Two drops empty the other slots, so the undo has to
    // cross the dealing of a new set.
    StoreGame({{{9, 9}, 4}}, {{6, 90, 3}, {-1}, {2, 270, 5}});
    GameController1010& g = StartWithBar({testing::BarEntry("Undo", 2)});
    Hold("Undo", 2);
    const std::vector<StoredFigure> before = LiveTray();
    const std::vector<int> field = Live();
    DragFigure(2, {0, 0});
    ASSERT_TRUE(Figure(2).IsEmpty());
    // The last figure of the tray: a fresh set came.
    DragFigure(0, {5, 5});
    // Slot 1 was empty until now, so a figure in it proves that the new set arrived.
    ASSERT_FALSE(Figure(1).IsEmpty());
    t.RunUntilIdle();
    Use("Undo", t.Require("Cell_8_8"));
    t.RunUntilIdle();
    Use("Undo", t.Require("Cell_8_8"));
    t.RunUntilIdle();
    // The first undo takes back the new set and the second drop, the second one the first drop.
    // Slot 1 must end up used again, not keep its dealt figure.
    EXPECT_EQ(LiveTray(), before);
    EXPECT_TRUE(Figure(1).IsEmpty());
    EXPECT_EQ(Live(), field);
    EXPECT_EQ(g.gameState->Score(), 0);
    EXPECT_EQ(StoredState()->figures, (std::vector<int>{6, -1, 2}));
}

TEST_F(Boosters1010Test, RemovingAFigureIsKeptAndTheLastOneDealsANewSet) {
    // With one figure left, the booster empties the tray without a drop, and this path too must
    // deal a new set, save it and keep the game going.
    StoreGame({}, {{1, 0, 3}, {-1}, {-1}});
    GameController1010& g = StartWithBar({testing::BarEntry("RemoveFigure", 1)});
    Hold("RemoveFigure", 1);
    Use("RemoveFigure", Figure(0).view());
    t.RunUntilIdle();
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(Figure(i).IsEmpty());
    EXPECT_EQ(StoredState()->figures, g.figures);
    EXPECT_FALSE(g.gameState->IsGameOver());
}

}  // namespace
}  // namespace septet

namespace septet {
namespace {

// The bricks carry nothing but their colour, so every theme of the game marks each colour with its own
// symbol for players who cannot tell the colours apart.
TEST(Themes1010, EveryThemeMarksEachColourWithItsOwnSymbol) {
    const ThemesCollection collection = LoadThemesCollectionFile(DataPath("Themes/ThemesCollection1010.json"));
    // A minimum count keeps the loop below from passing on an empty or cut-down collection.
    ASSERT_GE(collection.themes.size(), 4u);
    for (const ThemePreset& theme : collection.themes) {
        SCOPED_TRACE(theme.name);
        EXPECT_EQ(theme.label.labelType, LabelType::Sprite);
        std::set<std::string> symbols;
        for (int i = 0; i < GameState1010::kMaxColorIndex; ++i) symbols.insert(theme.LabelSprite(i));
        // The set drops repeats, so two colours that share a symbol make it smaller than the
        // number of colours.
        EXPECT_EQ(symbols.size(), (size_t)GameState1010::kMaxColorIndex);
    }
}

}  // namespace
}  // namespace septet
