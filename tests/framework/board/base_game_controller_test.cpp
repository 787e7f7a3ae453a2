/*
 * Exercises the board base class through a small TestBoard: how it starts and finds its state, how
 * cells map to positions and back, how a dragged group is fitted, what a booster raises and how
 * bricks are destroyed. The field array tells which cells are taken, while a brick's cell is
 * worked out from the position of its view, so the two can differ for a while, above all during a
 * destroy animation. Booster and last-chance bodies are plugged in through BoardFrameHooks, which
 * lets the tests watch the calls.
 */
#include "framework/board/base_game_controller.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/board/boosters_helper.h"
#include "framework/state/user_progress.h"
#include "presentation/sound/sound_id.h"
#include "tests/framework/board/test_board.h"

namespace septet {
namespace {

using boardtest::BoardFixture;
using boardtest::kGameId;
using boardtest::TestBoard;
using Cells = std::vector<Coords>;

// Tests create the board themselves, so that they can store a state or change the board's size
// first. The world owns it. Unless changed, it has 5 by 4 cells of 100 by 100 units.
class BoardTest : public ::testing::Test, public BoardFixture {
protected:
    void FillBoard() {
        for (int x = 0; x < board->bricksCount.x; ++x)
            for (int y = 0; y < board->bricksCount.y; ++y) board->SpawnBrick({x, y}, 2);
    }
    // Counts taken cells, not views: a brick whose destroy animation is still running is no longer
    // counted.
    int BrickCount() const {
        int n = 0;
        for (auto& cell : board->field) n += cell ? 1 : 0;
        return n;
    }
    int DestroyingSounds() {
        int n = 0;
        for (auto& p : t.audio().played) n += p.clip == SoundClipName(SoundId::Destroying) ? 1 : 0;
        return n;
    }
    View* Effect() { return board->fieldTransform->Find("DestroyVFX"); }

    TestBoard* board = nullptr;
};

// ---- start protocol ----

TEST_F(BoardTest, StartCreatesTheFieldRegistersAFreshStateAndStartsTheGame) {
    board = CreateBoard();
    EXPECT_EQ(board->field.width(), 5);
    EXPECT_EQ(board->field.height(), 4);
    EXPECT_EQ(BrickCount(), 0);
    EXPECT_EQ(board->cellViewCalls, 1);
    // The cell views have to exist before the state arrives; TestBoard records the order.
    EXPECT_TRUE(board->cellViewsBeforeState);
    ASSERT_NE(board->gameState, nullptr);
    EXPECT_EQ(board->State(), board->gameState);
    EXPECT_EQ(UserProgress::Current().GetGameState<GameState>(kGameId), board->gameState);
    EXPECT_EQ(UserProgress::Current().CurrentGameId(), kGameId);
    EXPECT_EQ(board->startGameCalls, 1);
    // Registering writes nothing; the game's first save does.
    EXPECT_FALSE(t.store().HasKey(kGameId));
    t.RunFrames(3);
    EXPECT_EQ(board->startGameCalls, 1);
}

TEST_F(BoardTest, StartTakesTheStoredStateOfTheGameId) {
    // Stored before the board is created, because the state is read during its start.
    t.store().SetString(kGameId, R"({"score":42,"topScore":50})");
    board = CreateBoard();
    ASSERT_NE(board->gameState, nullptr);
    EXPECT_EQ(board->gameState->Score(), 42);
    EXPECT_EQ(board->gameState->TopScore(), 50);
}

TEST_F(BoardTest, SnapshotGoesIntoTheState) {
    board = CreateBoard();
    board->gameState->SetScore(5);
    board->SaveGameState();
    ASSERT_EQ(board->gameState->fieldSaves.size(), 1u);
    EXPECT_EQ(board->gameState->fieldSaves[0].score, 5);
    // The snapshot above only went into the state; the game's own save runs here for the first
    // time, hence a count of one.
    board->OnBoostersComplete();
    EXPECT_EQ(board->saveGameCalls, 1);
}

// ---- neighbours and geometry ----

TEST_F(BoardTest, NeighboursStayInsideTheBoardInTheirFixedOrder) {
    board = CreateBoard([](TestBoard& b) { b.bricksCount = {5, 5}; });
    struct Case {
        Coords cell;
        Cells adjacent;
        Cells area;
    };
    // The order is up, down, left, right, then upper left, upper right, lower left, lower right.
    // Cells outside are left out without reordering the others: (4, 2) loses its right neighbour
    // and both right corners.
    const Case cases[] = {
        {{0, 0}, {{0, 1}, {1, 0}}, {{0, 1}, {1, 0}, {1, 1}}},
        {{2, 2}, {{2, 3}, {2, 1}, {1, 2}, {3, 2}}, {{2, 3}, {2, 1}, {1, 2}, {3, 2}, {1, 3}, {3, 3}, {1, 1}, {3, 1}}},
        {{0, 4}, {{0, 3}, {1, 4}}, {{0, 3}, {1, 4}, {1, 3}}},
        {{4, 2}, {{4, 3}, {4, 1}, {3, 2}}, {{4, 3}, {4, 1}, {3, 2}, {3, 3}, {3, 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.cell.x) + "," + ::testing::PrintToString(c.cell.y));
        EXPECT_EQ(board->GetAdjacentCoords(c.cell), c.adjacent);
        EXPECT_EQ(board->GetAdjacentAreaCoords(c.cell), c.area);
    }
}

TEST_F(BoardTest, AreaExtendsTheBoardsOwnNeighbours) {
    board = CreateBoard([](TestBoard& b) { b.bricksCount = {5, 5}; });
    board->adjacent = [](Coords c) { return Cells{{c.x + 1, c.y + 1}}; };
    // The four corners of (2, 2) are added after whatever the board returns, without removing
    // duplicates: (3, 3) comes once from the board's own rule and once as the upper right corner.
    EXPECT_EQ(board->GetAdjacentAreaCoords({2, 2}), (Cells{{3, 3}, {1, 3}, {3, 3}, {1, 1}, {3, 1}}));
}

TEST_F(BoardTest, CellSizeAndPositionFollowTheBoardRectangleAndTheBrickPivot) {
    board = CreateBoard();
    // The rectangle is 500 by 400, so 500 / 5 = 100 and 400 / 4 = 100. This brick's pivot is in
    // the middle, which puts cell (2, 1) at 2.5 * 100 and 1.5 * 100. Fractions of a cell are
    // accepted too.
    EXPECT_EQ(board->GetBrickSize(), Vec2(100, 100));
    EXPECT_EQ(board->GetBrickPosition({2, 1}), Vec2(250, 150));
    EXPECT_EQ(board->GetBrickPosition({0.5f, 0}), Vec2(100, 50));

    // Scaling the board changes world sizes only.
    board->fieldTransform->localScale = {2, 0.5f, 1};
    EXPECT_EQ(board->GetBrickSize(), Vec2(100, 100));
    EXPECT_EQ(board->GetWorldBrickSize(), Vec2(200, 50));

    TestBoard* corner = CreateBoard([](TestBoard& b) {
        b.brickTemplate = "TestBrickCornerPivot";
        b.bricksCount = {4, 4};
    });
    // Four columns make 500 / 4 = 125. With the pivot in the corner no half cell is added: 2 * 125
    // = 250 and 1 * 100 = 100.
    EXPECT_EQ(corner->GetBrickSize(), Vec2(125, 100));
    EXPECT_EQ(corner->GetBrickPosition({2, 1}), Vec2(250, 100));
}

TEST_F(BoardTest, BricksMapBackToTheirCellsOnAMovedAndScaledBoard) {
    board = CreateBoard();
    board->fieldTransform->anchoredPosition = {-130, 70};
    board->fieldTransform->localScale = {1.5f, 1.5f, 1};
    FillBoard();
    for (int x = 0; x < 5; ++x)
        for (int y = 0; y < 4; ++y) EXPECT_EQ(board->GetCoords(*board->field.At(x, y)), Coords(x, y));
}

TEST_F(BoardTest, PositionHalfwayBetweenCellsRoundsToTheEvenCell) {
    board = CreateBoard();
    NumberedBrick* brick = board->SpawnBrick({0, 0}, 2);
    // Empties the cell but leaves the brick and its view alive: GetCoords goes by position, not by
    // what the field holds.
    board->field[{0, 0}] = nullptr;
    struct Case {
        Vec2 cell;
        Coords expected;
    };
    // Halves go to the even neighbour: 0.5 to 0, 1.5 to 2, 2.5 to 2, 3.5 to 4. The last case shows
    // that the result is not clamped to the board: (5, -1) comes back as it is, so a caller has to
    // check the range before using it.
    for (Case c : {Case{{0.5f, 0}, {0, 0}}, Case{{1.5f, 0}, {2, 0}}, Case{{2.5f, 1.5f}, {2, 2}}, Case{{3.5f, 2.5f}, {4, 2}},
                   Case{{-0.5f, 0}, {0, 0}}, Case{{5, -1}, {5, -1}}}) {
        SCOPED_TRACE(::testing::PrintToString(c.cell.x) + "," + ::testing::PrintToString(c.cell.y));
        brick->view().anchoredPosition = board->GetBrickPosition(c.cell);
        EXPECT_EQ(board->GetCoords(*brick), c.expected);
    }
}

// ---- fitting a dragged group ----

class FitTest : public BoardTest {
protected:
    void SetUp() override {
        board = CreateBoard();
        // An L of three bricks dragged over the board, a little off the cells.
        for (Vec2 cell : {Vec2(1, 1), Vec2(1, 2), Vec2(2, 1)}) {
            // Hung under the field but not entered in board->field, so the group does not block
            // its own cells.
            View* v = t.world().Instantiate("TestBrick", board->fieldTransform);
            // GetBrickPosition measures from the lower left corner, hence these anchors. The shift
            // of (12, -9) is less than half a cell of 100, so the first brick reads as (1.12,
            // 0.91) and rounds back to (1, 1).
            v->anchorMin = v->anchorMax = {0, 0};
            v->anchoredPosition = board->GetBrickPosition(cell) + Vec2(12, -9);
            figure.push_back(v->Get<NumberedBrick>());
        }
    }
    void MoveFigure(Vec2 by) {
        for (Brick* b : figure) b->view().anchoredPosition += by;
    }
    std::vector<Brick*> figure;
};

TEST_F(FitTest, GroupLandsOnTheCellsUnderItInListOrder) {
    Cells coords;
    // The answer keeps the order of the list, so coords[i] is the cell of figure[i].
    EXPECT_TRUE(board->TryGetCoords(figure, coords));
    EXPECT_EQ(coords, (Cells{{1, 1}, {1, 2}, {2, 1}}));
    // Any list of brick references does.
    std::vector<Ref<NumberedBrick>> refs;
    for (Brick* b : figure) refs.emplace_back(static_cast<NumberedBrick*>(b));
    EXPECT_TRUE(board->TryGetCoords(refs, coords));
}

TEST_F(FitTest, OneBrickOverAnOccupiedCellSpoilsTheFit) {
    board->SpawnBrick({2, 1}, 4);
    Cells coords;
    EXPECT_FALSE(board->TryGetCoords(figure, coords));
    // The list has its full length even though the fit failed, so the returned flag is what tells
    // success.
    ASSERT_EQ(coords.size(), 3u);
    // The cells found before the occupied one stay filled.
    EXPECT_EQ(coords[0], Coords(1, 1));
    EXPECT_EQ(coords[1], Coords(1, 2));
    EXPECT_EQ(coords[2], Coords(2, 1));
}

TEST_F(FitTest, GroupReachingPastAnyEdgeDoesNotFit) {
    struct Case {
        const char* edge;
        Vec2 by;
    };
    // Each shift pushes at least one brick off: left and bottom take column or row 1 to -1, right
    // takes column 2 to 5 where the last is 4, top takes row 2 to 4 where the last is 3.
    for (Case c : {Case{"left", {-200, 0}}, Case{"bottom", {0, -200}}, Case{"right", {300, 0}}, Case{"top", {0, 200}}}) {
        SCOPED_TRACE(c.edge);
        MoveFigure(c.by);
        Cells coords;
        EXPECT_FALSE(board->TryGetCoords(figure, coords));
        MoveFigure(-c.by);
    }
    Cells coords;
    EXPECT_FALSE(board->TryGetCoords(std::vector<Brick*>{}, coords));
}

// ---- highlighting ----

TEST_F(BoardTest, BoosterTypeDecidesWhatIsRaisedAndDeselectingLowersIt) {
    board = CreateBoard();
    FillBoard();
    enum Part { Field, Bricks, Figures, Nothing };
    struct Case {
        BoosterType type;
        Part raised;
    };
    // The field and the bricks are raised through the sorting of their views, figures through a
    // call to the board itself. An unknown type raises nothing but still counts as selected.
    const Case cases[] = {
        {BoosterType::Undo, Field},
        {BoosterType::ClearBrick, Bricks},
        {BoosterType::ClearNumber, Bricks},
        {BoosterType::Explosion, Field},
        {BoosterType::RemoveFigure, Figures},
        {BoosterType::ClearHorizontalLine, Field},
        {BoosterType::ClearVerticalLine, Field},
        {static_cast<BoosterType>(42), Nothing},
    };
    View* anyBrick = &board->field.At(3, 2)->view();
    for (const Case& c : cases) {
        SCOPED_TRACE((int)c.type);
        board->highlightFigureCalls.clear();
        board->HighlightBoosterTarget(c.type, true);
        EXPECT_TRUE(board->isBoosterSelected);
        EXPECT_EQ(board->boosterType, c.type);
        EXPECT_EQ(board->fieldTransform->overrideSorting, c.raised == Field);
        EXPECT_EQ(anyBrick->overrideSorting, c.raised == Bricks);
        EXPECT_EQ(board->highlightFigureCalls, c.raised == Figures ? std::vector<bool>{true} : std::vector<bool>{});
        if (c.raised == Field) {
            EXPECT_EQ(board->fieldTransform->sortingOrder, 20);
        }
        if (c.raised == Bricks) {
            EXPECT_EQ(anyBrick->sortingOrder, 20);
        }

        // Both the field and the brick are checked after lowering, whichever was raised, so
        // nothing stays on top for the next case.
        board->HighlightBoosterTarget(c.type, false);
        EXPECT_FALSE(board->isBoosterSelected);
        EXPECT_FALSE(board->fieldTransform->overrideSorting);
        EXPECT_FALSE(anyBrick->overrideSorting);
    }
    int raised = 0;
    board->HighlightBricks(true);
    for (auto& cell : board->field) raised += cell->view().overrideSorting ? 1 : 0;
    EXPECT_EQ(raised, 20);
}

// While a booster waits, the hub covers the board with a blocker; the raised bricks stay clickable and
// their clicks reach the booster.
TEST_F(BoardTest, ClickOnARaisedBrickReachesTheBoosterWithTheDestroyingSound) {
    board = CreateBoard();
    board->SpawnBrick({1, 1}, 2);
    NumberedBrick* brick = board->SpawnBrick({3, 2}, 4);
    View* blocker = t.world().root().AddChild("Blocker");
    blocker->Stretch();
    blocker->Add<Image>();
    std::vector<Brick*> targets;
    BoardFrameHooks::Current().boosterExecute = [&](BaseGameController& b, const BoosterTarget& target) {
        EXPECT_EQ(&b, board);
        targets.push_back(target.As<Brick>());
        EXPECT_EQ(b.GetCoords(*target.view()), Coords(3, 2));
    };

    board->HighlightBoosterTarget(BoosterType::ClearBrick, true);
    EXPECT_TRUE(t.Click(brick->view()));
    EXPECT_EQ(targets, std::vector<Brick*>{brick});
    EXPECT_EQ(DestroyingSounds(), 1);
}

TEST_F(BoardTest, TargetClickWithoutASelectedBoosterIsIgnored) {
    board = CreateBoard();
    NumberedBrick* brick = board->SpawnBrick({3, 2}, 4);
    int executed = 0;
    BoardFrameHooks::Current().boosterExecute = [&](BaseGameController&, const BoosterTarget&) { ++executed; };
    EXPECT_TRUE(t.Click(brick->view()));
    board->OnHighlightedTargetClick(board->fieldTransform);
    EXPECT_EQ(executed, 0);
    EXPECT_EQ(DestroyingSounds(), 0);
    EXPECT_EQ(board->field[Coords(3, 2)], brick);
}

TEST_F(BoardTest, TargetKeepsTheKindOfWhatWasClicked) {
    board = CreateBoard();
    NumberedBrick* brick = board->SpawnBrick({0, 0}, 2);
    // A target can be made from a brick or from a view. Asked for a brick, it finds the one on
    // that view, or gives null for a view without one, such as the field.
    BoosterTarget onBrick(brick);
    EXPECT_EQ(onBrick.As<NumberedBrick>(), brick);
    EXPECT_EQ(onBrick.view(), &brick->view());
    BoosterTarget onView(&brick->view());
    EXPECT_EQ(onView.As<Brick>(), brick);
    BoosterTarget onField(board->fieldTransform);
    EXPECT_EQ(onField.As<Brick>(), nullptr);
    EXPECT_FALSE(BoosterTarget(nullptr));
    // The target does not keep its brick alive: after this it is empty rather than dangling.
    t.world().DestroyImmediate(&brick->view());
    EXPECT_EQ(onBrick.As<Brick>(), nullptr);
    EXPECT_FALSE(onBrick);
}

// ---- frame operations owned by the booster and last-chance code ----

TEST_F(BoardTest, SharedSlotsRunTheInstalledBodiesAndReportWhenNoneIs) {
    board = CreateBoard();
    // Set by hand, since a click without a selected booster would be dropped before it reaches the
    // slot.
    board->isBoosterSelected = true;
    board->OnHighlightedTargetClick(board->fieldTransform);
    board->LastChance(septet::LastChance{});
    board->SetStartBoosters();
    EXPECT_EQ(t.LogCount("BoosterExecute", true), 1);
    EXPECT_EQ(t.LogCount("LastChance", true), 1);

    int boosters = 0, lastChances = 0, startBoosters = 0;
    auto& hooks = BoardFrameHooks::Current();
    hooks.boosterExecute = [&](BaseGameController&, const BoosterTarget&) { ++boosters; };
    hooks.lastChance = [&](BaseGameController&, const septet::LastChance& rule) { lastChances += rule.maxNumber; };
    hooks.setStartBoosters = [&] { ++startBoosters; };
    // The booster is still selected from above, so the same click now reaches the installed body.
    board->OnHighlightedTargetClick(board->fieldTransform);
    board->LastChance(septet::LastChance{});
    board->SetStartBoosters();
    EXPECT_EQ(boosters, 1);
    // The rule is passed through to the body: one call adds the maxNumber of a default LastChance,
    // which is 4.
    EXPECT_EQ(lastChances, 4);
    EXPECT_EQ(startBoosters, 1);
}

TEST_F(BoardTest, GameOverReachesItsListeners) {
    board = CreateBoard();
    int raised = 0;
    board->GameOver.Subscribe([&] { ++raised; });
    board->OnGameOver();
    EXPECT_EQ(raised, 1);
}

// ---- destroying ----

TEST_F(BoardTest, DestroyBrickEmptiesTheCellAtOnceAndCompletesBeforeTheViewGoes) {
    board = CreateBoard();
    Ref<NumberedBrick> brick = board->SpawnBrick({2, 2}, 8);
    bool sawBrick = false;
    BoostersHelper::DestroyBrick(board->field, {2, 2}, [&] { sawBrick = brick && brick->Number() == 8; });
    EXPECT_FALSE(board->field[Coords(2, 2)]);
    // The destroy takes between 0.2 and 0.3 seconds. The cell is free from the start, while the
    // completion comes at the end and still sees the brick with its 8.
    t.RunFor(0.2f);
    EXPECT_FALSE(sawBrick);
    t.RunFor(0.1f);
    EXPECT_TRUE(sawBrick);
    EXPECT_FALSE(brick);

    int empties = 0;
    // An empty cell and one outside the board complete at once, so a caller waiting for the
    // completion is not left hanging; a null completion is accepted.
    BoostersHelper::DestroyBrick(board->field, {2, 2}, [&] { ++empties; });
    BoostersHelper::DestroyBrick(board->field, {7, -1}, [&] { ++empties; });
    BoostersHelper::DestroyBrick(board->field, {0, 0}, nullptr);
    EXPECT_EQ(empties, 2);
}

TEST_F(BoardTest, ExplosionHandsItsCompletionToTheLastCellOnly) {
    board = CreateBoard();
    board->SpawnBrick({0, 0}, 2);
    board->SpawnBrick({1, 0}, 2);
    int done = 0;
    // The last cell is empty: the completion runs at once, while the others still animate.
    Explosion::Execute(board->field, {{0, 0}, {1, 0}, {2, 0}}, [&] { ++done; });
    EXPECT_EQ(done, 1);
    EXPECT_EQ(BrickCount(), 0);
    t.RunFor(0.5f);
    EXPECT_EQ(done, 1);

    board->SpawnBrick({3, 3}, 2);
    // Now the last cell holds a brick, so the completion waits for its animation; the empty first
    // cell completes nothing.
    Explosion::Execute(board->field, {{0, 1}, {3, 3}}, [&] { ++done; });
    EXPECT_EQ(done, 1);
    t.RunFor(0.3f);
    EXPECT_EQ(done, 2);

    Explosion::Execute(board->field, {}, [&] { ++done; });
    EXPECT_EQ(done, 3);
}

TEST_F(BoardTest, ExplosionAtACornerTakesTheCornerThenItsThreeNeighbours) {
    board = CreateBoard();
    FillBoard();
    int done = 0;
    // The chosen cell is emptied at once, 20 - 1 = 19. Its neighbours follow after 0.2 to 0.3
    // seconds, 19 - 3 = 16 in a corner, and the completion comes between 0.9 and 1.05 seconds.
    board->AnimateDestroy({0, 0}, [&] { ++done; });
    EXPECT_FALSE(board->field[Coords(0, 0)]);
    EXPECT_EQ(BrickCount(), 19);

    View* effect = Effect();
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(effect->anchorMin, Vec2(0, 0));
    EXPECT_EQ(effect->anchorMax, Vec2(0, 0));
    EXPECT_EQ(effect->anchoredPosition, board->GetBrickPosition({0, 0}));
    // Three cells of 100 each way, the same reach as the explosion.
    EXPECT_EQ(effect->sizeDelta, Vec2(300, 300));

    t.RunFor(0.2f);
    EXPECT_EQ(BrickCount(), 19);
    t.RunFor(0.1f);
    EXPECT_EQ(BrickCount(), 16);
    for (Coords c : {Coords(0, 1), Coords(1, 0), Coords(1, 1)}) EXPECT_FALSE(board->field[c]);
    EXPECT_TRUE(board->field[Coords(2, 0)]);
    EXPECT_TRUE(board->field[Coords(0, 2)]);

    t.RunFor(0.6f);
    EXPECT_EQ(done, 0);
    EXPECT_NE(Effect(), nullptr);
    t.RunFor(0.15f);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(Effect(), nullptr);
    // 16 bricks left, as views too: the destroyed ones are gone.
    std::vector<NumberedBrick*> views;
    board->fieldTransform->GetInChildren(views);
    EXPECT_EQ(views.size(), 16u);
}

TEST_F(BoardTest, ExplosionOnAnEmptyBoardStillCompletesAfterASecond) {
    board = CreateBoard();
    int done = 0;
    board->AnimateDestroy({2, 2}, [&] { ++done; });
    t.RunFor(0.9f);
    EXPECT_EQ(done, 0);
    t.RunFor(0.15f);
    EXPECT_EQ(done, 1);
}

TEST_F(BoardTest, StoppedGameTimeHoldsTheExplosion) {
    board = CreateBoard();
    FillBoard();
    t.world().clock().timeScale = 0;
    t.RunFrames(1);
    int done = 0;
    board->AnimateDestroy({2, 2}, [&] { ++done; });
    t.RunFor(3);
    // The first brick goes without any time passing; the rest waits for the game clock.
    EXPECT_EQ(BrickCount(), 19);
    EXPECT_EQ(done, 0);
    t.world().clock().timeScale = 1;
    t.RunFor(1.05f);
    // All eight neighbours of (2, 2) lie on the board, so 19 - 8 = 11.
    EXPECT_EQ(BrickCount(), 11);
    EXPECT_EQ(done, 1);
}

TEST_F(BoardTest, BoardLeftBeforeTheExplosionEndsRunsNothingMore) {
    board = CreateBoard();
    FillBoard();
    int done = 0;
    board->AnimateDestroy({2, 2}, [&] { ++done; });
    t.RunFor(0.1f);
    // The board goes after 0.1 seconds, before the neighbours are destroyed. The running sequence
    // has to stop with it, or its next step would work on a field that is gone.
    t.world().Destroy(&board->view());
    t.RunFor(1.5f);
    EXPECT_EQ(done, 0);
    EXPECT_EQ(t.Find(kGameId), nullptr);
    EXPECT_EQ(t.world().RunningSequenceCount(), 0);
}

}  // namespace
}  // namespace septet
