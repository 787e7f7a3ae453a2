// The merged game through the harness, played as a finger plays it: drags onto the board, taps on the
// piece, boosters, restarts on the same store.
#include <algorithm>
#include <set>

#include "framework/boosters/boosters_controller.h"
#include "framework/lastchance/last_chance_rules.h"
#include "framework/state/undo.h"
#include "tests/games/merged/merged_test_support.h"

namespace septet {
namespace {

using testing::MergedBoardTest;

// Plays the 5 by 5 board through pointer events and compares three records of one game: the live
// bricks, the stored state and the undo snapshots in fieldSaves. A typical test lays out a board
// with StoreGame, calls Start, drags with DropAt and lets frames run before reading the live
// board, because a drop's result is stored while its bricks are still travelling. Restart keeps
// the store, so the next Start works from what was saved. Numbers queued with PushInt fix the next
// piece: first its brick count, then a number. In a field vector 0 is a free cell, which is what
// BrickCount relies on.
int BrickCount(const std::vector<int>& field) {
    return (int)std::count_if(field.begin(), field.end(), [](int n) { return n != 0; });
}

TEST_F(MergedBoardTest, NewGameShowsAnEmptyBoardAndAPieceOfDifferentNumbers) {
    for (uint32_t seed = 1; seed <= 12; ++seed) {
        // The key goes before the restart so that Start finds no stored game to resume. Clearing
        // the script keeps queued numbers from deciding the piece.
        t.store().DeleteKey(gameId);
        t.Restart();
        t.random().ClearScript();
        GameController_Merged& g = Start();
        EXPECT_EQ(BrickCount(LiveField()), 0);
        std::vector<int> piece = g.PieceNumbers();
        ASSERT_GE(piece.size(), 1u);
        ASSERT_LE(piece.size(), 2u);
        for (int n : piece) EXPECT_TRUE(n >= 1 && n <= 6) << n;
        if (piece.size() == 2) {
            EXPECT_NE(piece[0], piece[1]);
        }
        EXPECT_EQ(g.nextBrickAnimator->activeSelf(), piece.size() == 2);
        EXPECT_EQ(g.gameState->Score(), 0);
        // A new game is in the store before the first drop, so closing it untouched brings back
        // the same piece.
        auto stored = StoredState();
        ASSERT_NE(stored, nullptr);
        EXPECT_EQ(stored->field, LiveField());
        EXPECT_EQ(stored->nextBricks, piece);
        // Each brick drawn for a pair fits: two bricks 20 units apart, centred on the piece.
        if (piece.size() == 2) {
            float gap = Piece().bricks[1]->view().anchoredPosition.x - Piece().bricks[0]->view().anchoredPosition.x;
            EXPECT_FLOAT_EQ(gap, g.GetBrickSize().x + 2 * GameController_Merged::OffsetBetweenNextBricks);
        }
    }
}

TEST_F(MergedBoardTest, AThreeBesideTwoThreesLeavesAFourWhereItLandedAndTheOthersTravelAlongTheGroup) {
    // 3s at (2,0) and (3,0); the piece's 3 goes to (1,0).
    StoreGame({{{2, 0}, 3}, {{3, 0}, 3}}, {3}, 10);
    GameController_Merged& g = Start();
    NumberedBrick* near = g.field.At(2, 0).get();
    NumberedBrick* far = g.field.At(3, 0).get();
    // A Ref turns false once its brick is destroyed. The loop below uses that to stop when the far
    // brick has arrived, and the checks after it use it to see that both absorbed bricks are gone.
    Ref<NumberedBrick> farRef(far);
    DropAt({1, 0});
    EXPECT_EQ(g.gameState->fieldSaves.size(), 1u);
    // The far brick passes through (2,0) on its way: it never leaves row 0 and reaches (1,0).
    std::vector<float> xs;
    Ref<NumberedBrick> nearRef(near);
    for (int i = 0; i < 30 && farRef; ++i) {
        EXPECT_NEAR(farRef->view().anchoredPosition.y, g.GetBrickPosition({0, 0}).y, 0.01f);
        xs.push_back(farRef->view().anchoredPosition.x);
        t.RunFrames(1);
    }
    ASSERT_GE(xs.size(), 2u);
    // Read from the end, the positions must rise, so in time x never grows. Equal values pass,
    // which allows for frames where the brick stands still.
    EXPECT_TRUE(std::is_sorted(xs.rbegin(), xs.rend()));  // leftwards only
    EXPECT_LT(xs.back(), g.GetBrickPosition({2, 0}).x);
    ASSERT_TRUE(t.RunUntilIdle());
    EXPECT_FALSE(farRef);
    EXPECT_FALSE(nearRef);
    EXPECT_EQ(NumberAt(1, 0), 4);
    EXPECT_EQ(BrickCount(LiveField()), 1);
    // The merge adds the number it makes, not the sum of its bricks: the stored 10 plus 4.
    EXPECT_EQ(g.gameState->Score(), 14);
    EXPECT_EQ(StoredState()->field, LiveField());
    EXPECT_EQ(StoredState()->score, 14);
}

TEST_F(MergedBoardTest, TheGrownBrickChainsAQuarterSecondLater) {
    // The 4 made at (1,0) meets the 4s at (1,1) and (1,2).
    StoreGame({{{2, 0}, 3}, {{3, 0}, 3}, {{1, 1}, 4}, {{1, 2}, 4}}, {3});
    GameController_Merged& g = Start();
    DropAt({1, 0});
    // The stored record already holds the drop's result; the score with it.
    EXPECT_EQ(StoredState()->field[1 * 5 + 0], 5);
    // One merge makes a 4 and the next a 5, so the score is 4 + 5 although neither has been shown
    // yet.
    EXPECT_EQ(g.gameState->Score(), 9);
    // Follow the brick at (1,0): 3, then 4 once the 3s have arrived, then 5 at least 0.25 s after.
    NumberedBrick* brick = g.field.At(1, 0).get();
    float fourAt = -1, fiveAt = -1, time = 0;
    for (int i = 0; i < 120; ++i) {
        t.RunFrames(1);
        time += testing::TestWorld::kStep;
        if (fourAt < 0 && brick->Number() == 4) fourAt = time;
        if (fiveAt < 0 && brick->Number() == 5) fiveAt = time;
    }
    ASSERT_GT(fourAt, 0);
    ASSERT_GT(fiveAt, 0);
    // Both times are read once per frame and so come a little late. The 0.02 s of slack absorbs
    // that.
    EXPECT_GE(fiveAt - fourAt, 0.25f - 0.02f);
    EXPECT_EQ(LiveField(), StoredState()->field);
    EXPECT_EQ(NumberAt(1, 1), 0);
}

TEST_F(MergedBoardTest, ThreeSevensBlowUpWithEveryBrickAround) {
    // The dropped 6 joins the 6s at (1,2) and (1,3) into a 7, which joins the 7s at (0,1) and
    // (0,0) into an 8. The 8 blows up with its neighbours, diagonals included, and only (3,3) is
    // out of reach.
    StoreGame({{{1, 2}, 6}, {{1, 3}, 6}, {{0, 1}, 7}, {{0, 0}, 7}, {{2, 2}, 1}, {{2, 0}, 2}, {{1, 0}, 3}, {{3, 3}, 1}},
              {6});
    GameController_Merged& g = Start();
    DropAt({1, 1});
    ASSERT_TRUE(t.RunUntilIdle());
    std::vector<int> expected(25, 0);
    expected[3 * 5 + 3] = 1;
    EXPECT_EQ(LiveField(), expected);
    // The two merges give 7 + 8. The 1, 2 and 3 caught in the blast add nothing.
    EXPECT_EQ(g.gameState->Score(), 15);
    // Views are counted apart from the field, since a brick could leave the field and still hang
    // under fieldTransform.
    std::vector<NumberedBrick*> views;
    g.fieldTransform->GetInChildren(views);
    EXPECT_EQ(views.size(), 1u);
    EXPECT_EQ(StoredState()->field, expected);
}

TEST_F(MergedBoardTest, ATwoFivePieceMergesItsTwoFirst) {
    StoreGame({{{0, 0}, 2}, {{0, 1}, 2}, {{3, 0}, 5}, {{4, 0}, 5}}, {2, 5});
    GameController_Merged& g = Start();
    std::vector<int> scores;
    g.gameState->StateUpdate.Subscribe([&] { scores.push_back(g.gameState->Score()); });
    // The 2 on the left at (1,0), the 5 at (2,0).
    DropAt({1, 0});
    // The brick that lands is the one that grows, in its own cell, so these pointers stay good
    // through both merges.
    NumberedBrick* two = g.field.At(1, 0).get();
    NumberedBrick* five = g.field.At(2, 0).get();
    ASSERT_TRUE(two && five);
    EXPECT_EQ(two->Number(), 2);
    EXPECT_EQ(five->Number(), 5);
    bool threeFirst = false, sixSeen = false;
    for (int i = 0; i < 120; ++i) {
        t.RunFrames(1);
        if (!sixSeen && five->Number() == 6) {
            sixSeen = true;
            // Sampled in the first frame that shows the 6: by then the 2 must already have become
            // a 3, which proves the order and not just the outcome.
            threeFirst = two->Number() == 3;
        }
    }
    EXPECT_TRUE(sixSeen);
    EXPECT_TRUE(threeFirst);
    EXPECT_EQ(NumberAt(1, 0), 3);
    EXPECT_EQ(NumberAt(2, 0), 6);
    EXPECT_EQ(g.gameState->Score(), 9);
}

TEST_F(MergedBoardTest, APieceReleasedOffTheBoardOrOverABrickGlidesBackAndChangesNothing) {
    StoreGame({{{2, 2}, 4}}, {1, 2});
    GameController_Merged& g = Start();
    // The whole stored text is kept, so a refused drop that changed anything in the record would
    // show.
    const std::string before = t.store().GetString(gameId);
    const Vec2 home = Piece().view().position().xy();
    struct Case {
        const char* what;
        Vec2 point;
    };
    Vec2 offRight = CellCentre({4, 0}) + Vec2{0, 0};  // the second brick would be at (5,0)
    // The second brick lies one cell to the right of the first. Aiming at (1,2) therefore puts it
    // on the 4 at (2,2), and aiming at (-2,2) leaves both bricks off the board, at x -2 and -1.
    const Case cases[] = {
        {"half off the board", offRight},
        {"half over a brick", CellCentre({1, 2})},
        {"wholly over a brick", CellCentre({2, 2})},
        {"beside the board", CellCentre({-2, 2})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DropAtPoint(c.point);
        EXPECT_EQ(Piece().bricks.size(), 2u);
        // The piece must be home, at its home scale, within 0.12 s. The next case presses it there
        // again.
        t.RunFor(0.12f);
        EXPECT_LT(Vec2::Distance(Piece().view().position().xy(), home), 0.5f);
        EXPECT_EQ(Piece().view().localScale, Piece().HomeScale());
        EXPECT_EQ(g.gameState->fieldSaves.size(), 0u);
        EXPECT_EQ(t.store().GetString(gameId), before);
        EXPECT_EQ(NumberAt(2, 2), 4);
        EXPECT_EQ(BrickCount(LiveField()), 1);
    }
}

TEST_F(MergedBoardTest, WhileHeldThePieceShowsTheCellsItWouldTake) {
    StoreGame({{{2, 2}, 4}}, {1, 2});
    GameController_Merged& g = Start();
    // Hold leaves the finger down. The pointer it returns has to be carried through the later move
    // and release, because the piece follows the pointer's movement.
    Vec2 pointer = Hold(CellCentre({0, 0}));
    EXPECT_EQ(g.ShadowCells(), (std::vector<Coords>{{0, 0}, {1, 0}}));
    View* shadow = t.Find("Cell_1_0")->FindDeep("Shadow");
    EXPECT_TRUE(shadow->ActiveInHierarchy());
    // Over the brick: nothing is shown.
    pointer = pointer + (CellCentre({1, 2}) - BrickAt(0));
    t.world().PointerMove(pointer);
    t.RunFrames(2);
    EXPECT_TRUE(g.ShadowCells().empty());
    EXPECT_FALSE(shadow->ActiveInHierarchy());
    Release(pointer);
    t.RunFrames(2);
    EXPECT_TRUE(g.ShadowCells().empty());
}

TEST_F(MergedBoardTest, ATurnedPieceTurnsItsCellsAndReloadsUnturned) {
    StoreGame({}, {1, 2});
    GameController_Merged& g = Start();
    TapPiece();
    // The turn takes time, and Hold measures where the first brick stands to aim it. Dragging
    // before the turn ends would aim at a moving brick.
    t.RunFor(0.2f);
    // Upright with the first brick on top: dropped with the first brick at (0,1), the second goes below.
    DropAt({0, 1});
    ASSERT_TRUE(t.RunUntilIdle());
    EXPECT_EQ(NumberAt(0, 1), 1);
    EXPECT_EQ(NumberAt(0, 0), 2);

    // Turn the next piece, then restart the world: it comes back unturned with its numbers.
    std::vector<int> piece = g.PieceNumbers();
    TapPiece();
    t.RunFor(0.2f);
    EXPECT_NE(Piece().view().localRotation, 0.0f);
    t.Restart();
    GameController_Merged& again = Start();
    EXPECT_EQ(again.PieceNumbers(), piece);
    EXPECT_EQ(Piece().view().localRotation, 0.0f);
    EXPECT_EQ(NumberAt(0, 1), 1);
    EXPECT_EQ(NumberAt(0, 0), 2);
}

TEST_F(MergedBoardTest, ATapWhileAMergePlaysTurnsThePieceSilently) {
    StoreGame({{{2, 0}, 3}, {{3, 0}, 3}, {{1, 1}, 4}, {{1, 2}, 4}}, {3});
    GameController_Merged& g = Start();
    TapPiece();
    EXPECT_EQ(Played(SoundId::Click), 1);  // one tap, one click
    t.RunFor(0.2f);
    // A pair comes next, so it can be seen turning.
    t.random().PushInt(2);
    DropAt({1, 0});
    t.RunFor(0.15f);
    // These two checks keep the test honest: the tap must come while the chain still plays and
    // when the next piece is already on offer.
    ASSERT_TRUE(g.isAnimating);
    ASSERT_FALSE(Piece().IsEmpty());
    // Counted after the drop, so that only the coming tap can make a difference.
    const int clicks = Played(SoundId::Click);
    TapPiece();
    EXPECT_TRUE(Piece().IsTurning());
    EXPECT_EQ(Played(SoundId::Click), clicks);
    t.RunFor(0.2f);
    EXPECT_FLOAT_EQ(Piece().view().localRotation, -90.0f);
    ASSERT_TRUE(t.RunUntilIdle());
    EXPECT_FALSE(g.isAnimating);
    TapPiece();
    EXPECT_EQ(Played(SoundId::Click), clicks + 1);
}

TEST_F(MergedBoardTest, ADropDuringAChainFinishesItFirst) {
    StoreGame({{{2, 0}, 3}, {{3, 0}, 3}, {{1, 1}, 4}, {{1, 2}, 4}}, {3});
    GameController_Merged& g = Start();
    t.random().PushInt(1);  // a one-brick piece next
    DropAt({1, 0});
    t.RunFor(0.15f);
    ASSERT_TRUE(g.isAnimating);
    // Read before the second drop, which replaces the piece on offer.
    int next = g.PieceNumbers().at(0);
    // Nothing lies beside (4,4), so this brick cannot merge. What remains is the finished chain's
    // 5 and this one brick.
    DropAt({4, 4});
    ASSERT_TRUE(t.RunUntilIdle());
    EXPECT_EQ(NumberAt(1, 0), 5);
    EXPECT_EQ(NumberAt(4, 4), next);
    EXPECT_EQ(BrickCount(LiveField()), 2);
    std::vector<NumberedBrick*> views;
    g.fieldTransform->GetInChildren(views);
    EXPECT_EQ(views.size(), 2u);
    EXPECT_EQ(StoredState()->field, LiveField());
    // Each drop leaves its own snapshot, also the one that cut the chain short.
    EXPECT_EQ(g.gameState->fieldSaves.size(), 2u);
}

TEST_F(MergedBoardTest, RemovePieceRecordsNoSnapshotAndUndoGoesBackBeforeTheLastDrop) {
    StoreGame({{{2, 2}, 4}}, {5});
    GameController_Merged& g = Start();
    UserProgress::Current().OnItemPurchased("MergedRemoveFigure");
    UserProgress::Current().OnItemPurchased("MergedUndo");
    BoostersController& boosters = BoostersController::Instance();
    DropAt({0, 0});
    ASSERT_TRUE(t.RunUntilIdle());
    ASSERT_EQ(g.gameState->fieldSaves.size(), 1u);
    const std::vector<int> afterDrop = LiveField();

    // Throw the piece away: a new one, no snapshot.
    g.HighlightBoosterTarget(BoosterType::RemoveFigure, true);
    EXPECT_TRUE(Piece().IsBlocked());
    // The new piece takes two draws, 1 for a single brick and then 6 for its number.
    t.random().PushInt(1);
    t.random().PushInt(6);
    TapPiece();
    t.RunFrames(2);
    EXPECT_EQ(g.PieceNumbers(), (std::vector<int>{6}));
    EXPECT_EQ(g.gameState->fieldSaves.size(), 1u);
    EXPECT_EQ(LiveField(), afterDrop);
    EXPECT_EQ(StoredState()->nextBricks, (std::vector<int>{6}));
    (void)boosters;

    // Undo: the board before the drop, with the piece that was dropped.
    g.HighlightBoosterTarget(BoosterType::Undo, true);
    t.Click(*g.fieldTransform);
    ASSERT_TRUE(t.RunUntilIdle());
    EXPECT_EQ(NumberAt(0, 0), 0);
    EXPECT_EQ(NumberAt(2, 2), 4);
    // The thrown-away piece left no snapshot, so undo steps past the scripted 6 to the drop itself
    // and offers its 5 again.
    EXPECT_EQ(Board().PieceNumbers(), (std::vector<int>{5}));
    EXPECT_EQ(Board().gameState->fieldSaves.size(), 0u);
}

TEST_F(MergedBoardTest, WhenNoFreeCellHasAFreeNeighbourEveryPieceHasOneBrick) {
    // A chequered board, no two equal numbers side by side.
    Cells cells;
    // Cells with an odd x + y are filled, 12 of the 25. The 13 free ones touch only at their
    // corners, so no pair can lie anywhere.
    for (int x = 0; x < 5; ++x)
        for (int y = 0; y < 5; ++y)
            if ((x + y) % 2) cells[{x, y}] = 1 + (x + 2 * y) % 5;
    StoreGame(cells, {4, 5});
    GameController_Merged& g = Start();
    EXPECT_EQ(g.PieceNumbers().size(), 1u);  // the stored pair fits nowhere: its first brick stays
    EXPECT_EQ(g.PieceNumbers()[0], 4);
    for (int i = 0; i < 5; ++i) {
        std::vector<Coords> free;
        for (int x = 0; x < 5; ++x)
            for (int y = 0; y < 5; ++y)
                if (!g.field.At(x, y) && (x + y) % 2 == 0) free.push_back({x, y});
        // A cell whose neighbours hold no equal number, so nothing merges.
        DropAt(free.back());
        ASSERT_TRUE(t.RunUntilIdle());
        if (g.gameState->IsGameOver()) break;
        EXPECT_EQ(g.PieceNumbers().size(), 1u);
    }
}

TEST_F(MergedBoardTest, FillingTheLastCellEndsTheGameAfterTheMergesAndAStoredLossStartsFresh) {
    Cells cells;
    // A step right adds 1 and a step up adds 2, modulo 5, so neighbours always differ. The numbers
    // run from 1 to 5, so the dropped 6 finds no equal.
    for (int x = 0; x < 5; ++x)
        for (int y = 0; y < 5; ++y) cells[{x, y}] = 1 + (x + 2 * y) % 5;
    cells.erase({4, 4});
    StoreGame(cells, {6}, 30);
    GameController_Merged& g = Start();
    int overs = 0;
    g.GameOver.Subscribe([&] { ++overs; });
    DropAt({4, 4});
    // The stored record and the event are separate: GameOver is not raised during the release
    // itself but within the next 0.2 s.
    EXPECT_EQ(overs, 0);
    t.RunFor(0.2f);
    EXPECT_EQ(overs, 1);
    EXPECT_TRUE(StoredState()->isGameOver);
    const std::vector<int> piece = g.PieceNumbers();
    // Even a full board offers a piece of one brick, and a last chance lets play go on with it.
    EXPECT_EQ(piece.size(), 1u);

    t.Restart();
    GameController_Merged& fresh = Start();
    EXPECT_EQ(BrickCount(LiveField()), 0);
    EXPECT_EQ(fresh.gameState->Score(), 0);
    // A lost game is not resumed, but its best score is carried over. StoreGame wrote 30 as both
    // score and top score.
    EXPECT_EQ(fresh.gameState->TopScore(), 30);
    EXPECT_FALSE(StoredState()->isGameOver);
}

TEST_F(MergedBoardTest, ALastChanceClearsTheSmallNumbersAndPlayGoesOnWithThePieceOnOffer) {
    InstallLastChanceRules();
    Cells cells;
    for (int x = 0; x < 5; ++x)
        for (int y = 0; y < 5; ++y) cells[{x, y}] = 1 + (x + 2 * y) % 5;
    cells.erase({4, 4});
    StoreGame(cells, {6}, 30);
    GameController_Merged& g = Start();
    DropAt({4, 4});
    ASSERT_TRUE(t.RunUntilIdle());
    ASSERT_TRUE(g.gameState->IsGameOver());
    const std::vector<int> piece = g.PieceNumbers();

    LastChance rule;
    rule.lastChanceType = LastChanceType::Numbers;
    rule.maxNumber = 3;
    g.LastChance(rule);
    ASSERT_TRUE(t.RunUntilIdle());
    EXPECT_FALSE(g.gameState->IsGameOver());
    // The snapshots go with the rescue, so undo cannot lead back to the lost board, and the next
    // drop starts the count at one.
    EXPECT_TRUE(g.gameState->fieldSaves.empty());
    for (int v : LiveField()) EXPECT_TRUE(v == 0 || v > 3) << v;
    // A full pattern holds each number from 1 to 5 five times. The cell left out, (4,4), would
    // have been a 3, so 5 + 5 + 4 = 14 cells come free, above the 12 asked for.
    EXPECT_GE(25 - BrickCount(LiveField()), 12);
    EXPECT_EQ(g.PieceNumbers(), piece);
    EXPECT_EQ(StoredState()->field, LiveField());
    EXPECT_FALSE(StoredState()->isGameOver);
    // And the piece goes on the board again.
    for (int x = 0; x < 5; ++x)
        if (!g.field.At(x, 0)) {
            DropAt({x, 0});
            break;
        }
    ASSERT_TRUE(t.RunUntilIdle());
    EXPECT_EQ(g.gameState->fieldSaves.size(), 1u);
}

TEST_F(MergedBoardTest, BadStoredStateGivesAFreshBoardAndOneLogLine) {
    // Valid JSON, but with 3 cells where the board needs 25. The record is refused as a whole, so
    // its score of 5 is not taken over either.
    t.store().SetString(gameId, "{\"field\": [1, 2, 3], \"nextBricks\": [2], \"score\": 5}");
    GameController_Merged& g = Start();
    EXPECT_EQ(g.gameState->Score(), 0);
    EXPECT_EQ(BrickCount(LiveField()), 0);
    EXPECT_FALSE(g.PieceNumbers().empty());

    t.store().SetString(gameId, "not json");
    t.Restart();
    GameController_Merged& again = Start();
    EXPECT_EQ(BrickCount(LiveField()), 0);
    EXPECT_FALSE(again.PieceNumbers().empty());
    EXPECT_EQ(t.LogCount(gameId, true), 1);
}

TEST_F(MergedBoardTest, EveryDropIsSavedAndResumedExactlyAfterARestart) {
    StoreGame({{{0, 0}, 1}}, {2, 3});
    GameController_Merged& g = Start();
    DropAt({2, 2});
    ASSERT_TRUE(t.RunUntilIdle());
    const std::vector<int> field = LiveField();
    const std::vector<int> piece = g.PieceNumbers();
    const int score = g.gameState->Score();
    t.Restart();
    GameController_Merged& again = Start();
    EXPECT_EQ(LiveField(), field);
    EXPECT_EQ(again.PieceNumbers(), piece);
    EXPECT_EQ(again.gameState->Score(), score);
    // The undo snapshot is saved with the game, so a drop can still be undone after a restart.
    EXPECT_EQ(again.gameState->fieldSaves.size(), 1u);
}

}  // namespace
}  // namespace septet
