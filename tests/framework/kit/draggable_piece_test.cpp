/*
 * Drives a draggable tray piece with simulated pointer input and checks where it sits, how large
 * it is and which signals it raises. The fixture builds a tray, a board and a recorder, then
 * Press, MoveTo and Release feed the world one step per frame. A listener on the release signal
 * plays the game: it takes the piece if it is over the board, and otherwise leaves it to glide
 * home. MakePiece must run first, because it sets the board, recorder and home position that the
 * tests read.
 */
#include "framework/kit/draggable_piece.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/support/harness.h"

namespace septet {
namespace {

// Copied into verticalOffset, so a piece held at (300, 700) is expected at (300, 760).
constexpr float kOffset = 60;
// Differs from the full scale of 1, so a test can tell a resting piece from one grown to board
// size.
constexpr float kHomeScale = 0.5f;

// Counts what a piece reports, as a game listens to it.
class Recorder : public Behaviour {
public:
    using Behaviour::Listen;
    // Kept in the order raised, so comparing the whole list also catches an extra, missing or
    // misplaced signal.
    std::vector<std::string> events;
    void Watch(DraggablePiece& piece) {
        Listen(piece.PointerDown, [this](DraggablePiece*) { events.push_back("down"); });
        Listen(piece.PointerUp, [this](DraggablePiece*) { events.push_back("up"); });
        Listen(piece.PointerClick, [this](DraggablePiece*) { events.push_back("click"); });
    }
};

// Counts calls of the tap hook apart from the click signal, since a tap is expected to produce
// both.
class TurningPiece : public DraggablePiece {
public:
    int taps = 0;

protected:
    void OnTap() override { ++taps; }
};

// A tray at the bottom of the canvas holding one piece of two bricks side by side at half size, and a
// board in the middle. The test's game takes the piece when it is released over the board.
class DraggablePieceTest : public ::testing::Test {
protected:
    // The piece type is a parameter so that a test can get back its own subclass and read its
    // counters.
    template <class Piece = DraggablePiece>
    Piece* MakePiece(DraggablePiece::PickUp pickUp = DraggablePiece::PickUp::OnPress) {
        View& root = t.world().root();
        View* tray = root.AddChild("tray");
        tray->anchorMin = tray->anchorMax = {0.5f, 0};
        tray->pivot = {0.5f, 0};
        tray->sizeDelta = {1080, 400};
        View* v = tray->AddChild("piece");
        v->sizeDelta = {200, 100};
        v->anchoredPosition = {-200, 0};
        v->localScale = {kHomeScale, kHomeScale, 1};
        v->Add<Image>();
        auto* piece = v->Add<Piece>();
        piece->verticalOffset = kOffset;
        piece->pickUp = pickUp;
        // The bricks sit at x -50 and 50 on the same height, so an unturned piece has no single
        // lowest brick and its centre floats at the offset.
        for (float x : {-50.0f, 50.0f}) {
            View* b = v->AddChild("brick");
            b->sizeDelta = {100, 100};
            b->anchoredPosition = {x, 0};
            b->Add<Image>();
            piece->bricks.push_back(b->Add<Brick>());
        }
        board = root.AddChild("board");
        board->sizeDelta = {500, 500};
        board->Add<Image>();
        recorder = root.AddChild("game")->Add<Recorder>();
        recorder->Watch(*piece);
        // The recorder owns this subscription too, so it does not depend on the piece's own view
        // staying alive.
        recorder->Listen(piece->PointerUp, [this, piece](DraggablePiece*) {
            releasedAt = piece->view().position().xy();
            Vec2 local;
            // Tests the piece's position, not the pointer's, and converts it to the board's space
            // before comparing with its rectangle. The pointer may therefore be 60 below the spot
            // that counts.
            if (board->ScreenPointToLocal(releasedAt, local) && board->rect().Contains(local)) {
                piece->bricks.clear();  // the bricks go onto the board
                piece->ResetPosition();
            }
        });
        t.RunFrames(1);
        // Read after a frame has run and before any input, as the exact resting place that later
        // comparisons use.
        home = piece->view().position().xy();
        return piece;
    }

    Vec2 PieceAt(const DraggablePiece& p) const { return p.view().position().xy(); }
    Vec3 Scale(const DraggablePiece& p) const { return p.view().localScale; }

    void Press(Vec2 at) {
        t.world().PointerDown(at);
        t.RunFrames(1);
    }
    // Sends the points after the start, with a frame for each. With 6 steps the first lies a sixth
    // of the way along, and the last is exactly the target because the fraction is then 1.
    void MoveTo(Vec2 from, Vec2 to, int steps = 6) {
        for (int i = 1; i <= steps; ++i) {
            t.world().PointerMove(Vec2::Lerp(from, to, (float)i / (float)steps));
            t.RunFrames(1);
        }
    }
    void Release(Vec2 at) {
        t.world().PointerUp(at);
        t.RunFrames(1);
    }

    testing::TestWorld t;
    View* board = nullptr;
    Recorder* recorder = nullptr;
    Vec2 home;
    Vec2 releasedAt;
};

TEST_F(DraggablePieceTest, HeldPieceFollowsThePointerAtBoardScaleAboveItsLowestBrick) {
    DraggablePiece* piece = MakePiece();
    const Vec2 start = home;
    Press(start);
    EXPECT_EQ(recorder->events, (std::vector<std::string>{"down"}));
    EXPECT_TRUE(piece->IsHeld());
    // It starts where it was and grows towards board size.
    EXPECT_LT(Vec2::Distance(PieceAt(*piece), start), kOffset);
    EXPECT_GT(Scale(*piece).x, kHomeScale);

    const Vec2 to{300, 700};
    MoveTo(start, to);
    t.RunFor(0.2f);
    // The wait above lets the growth finish, which is why the scale can be compared exactly.
    EXPECT_EQ(Scale(*piece), Vec3::One());
    EXPECT_NEAR(PieceAt(*piece).x, to.x, 1e-3f);
    EXPECT_NEAR(PieceAt(*piece).y, to.y + kOffset, 1e-3f);

    // Turned a quarter, the piece stands on its lower brick: that brick floats at the offset.
    piece->view().localRotation = 90;
    // A fresh move makes the piece place itself again after the turn. The bricks now lie 50 above
    // and below its centre, so with the lower one at 700 + 60 = 760 the centre is at 810.
    MoveTo(to, {320, 700}, 2);
    t.RunFrames(1);
    const float lowestBrickY = std::min(piece->bricks[0]->view().position().y, piece->bricks[1]->view().position().y);
    EXPECT_NEAR(lowestBrickY, 700 + kOffset, 1e-3f);
    EXPECT_NEAR(PieceAt(*piece).x, 320, 1e-3f);
}

// The ring set's setting: lifted above its tray's other pieces, but at its own size.
TEST_F(DraggablePieceTest, HeldPieceIsDrawnAboveItsTrayAndMayKeepItsHomeScale) {
    DraggablePiece* piece = MakePiece();
    piece->boardScaleWhileHeld = false;
    View* other = piece->view().parent()->AddChild("other");
    ASSERT_EQ(piece->view().GetSiblingIndex(), 0);
    // At the kept half scale, 20 units down is only 10 on the canvas. The bricks must float at
    // 1260, so the piece's centre has to be at 1270; using the full-size distance would miss by
    // 10.
    for (auto& b : piece->bricks) b->view().anchoredPosition.y = -20;
    Press(home);
    MoveTo(home, {700, 1200});
    t.RunFor(0.2f);
    EXPECT_GT(piece->view().GetSiblingIndex(), other->GetSiblingIndex());
    EXPECT_EQ(Scale(*piece), Vec3(kHomeScale, kHomeScale, 1));
    // Standing on its bricks at their held size; the offset is in the tray's units.
    EXPECT_NEAR(piece->bricks[0]->view().position().y, 1200 + kOffset, 1e-3f);
    Release({700, 1200});
    t.RunFor(0.2f);
    EXPECT_EQ(PieceAt(*piece), home);
}

TEST_F(DraggablePieceTest, ReleaseOnTheBoardIsTakenAndOffItGlidesHome) {
    struct Case {
        const char* name;
        bool ontoBoard;
    };
    for (Case c : {Case{"onto the board", true}, Case{"beside the board", false}}) {
        SCOPED_TRACE(c.name);
        // Each case gets a new world, so MakePiece has to run again to replace the view pointers
        // left from the old one.
        t.Restart();
        DraggablePiece* piece = MakePiece();
        // The pointer aims 60 below the board's centre so that the lifted piece itself is over the
        // centre.
        const Vec2 drop = c.ontoBoard ? t.CentreOf(*board) - Vec2{0, kOffset} : Vec2{900, 1500};
        Press(home);
        MoveTo(home, drop);
        // Gives the piece time to catch up with the pointer, otherwise the release position below
        // would still lag behind.
        t.RunFor(0.2f);
        Release(drop);
        EXPECT_EQ(recorder->events, (std::vector<std::string>{"down", "up"}));
        // The game saw the piece where the player let it go.
        EXPECT_NEAR(releasedAt.x, drop.x, 1e-3f);
        EXPECT_NEAR(releasedAt.y, drop.y + kOffset, 1e-3f);
        EXPECT_FALSE(piece->IsHeld());
        if (c.ontoBoard) {
            // Taken: home at once, at home size, nothing left to glide.
            EXPECT_TRUE(piece->IsEmpty());
            EXPECT_EQ(PieceAt(*piece), home);
            EXPECT_EQ(Scale(*piece), Vec3(kHomeScale, kHomeScale, 1));
            continue;
        }
        // Refused: it leaves from where it was and is home at home size within a tenth of a second.
        EXPECT_GT(Vec2::Distance(PieceAt(*piece), home), 100);
        // A little longer than the glide, so position and scale must already match home exactly.
        t.RunFor(0.15f);
        EXPECT_EQ(PieceAt(*piece), home);
        EXPECT_EQ(Scale(*piece), Vec3(kHomeScale, kHomeScale, 1));
        EXPECT_TRUE(t.RunUntilIdle(1));
    }
}

TEST_F(DraggablePieceTest, TapLiftsReleasesAndClicksThenRestsAtHome) {
    DraggablePiece* piece = MakePiece();
    // A piece picked up on press is held even by a tap, so it reports its release before the
    // click.
    EXPECT_TRUE(t.Click(piece->view()));
    EXPECT_EQ(recorder->events, (std::vector<std::string>{"down", "up", "click"}));
    t.RunFor(0.2f);
    EXPECT_EQ(PieceAt(*piece), home);
    EXPECT_EQ(Scale(*piece), Vec3(kHomeScale, kHomeScale, 1));
}

TEST_F(DraggablePieceTest, BlockedPieceStaysHomeAndOnlyClicks) {
    DraggablePiece* piece = MakePiece();
    piece->SetBlocked(true);
    // A blocked drag raises nothing at all, not even the press, whereas the plain click further
    // down still gets through.
    t.Drag(piece->view(), {300, 900});
    t.RunFor(0.2f);
    EXPECT_TRUE(recorder->events.empty());
    EXPECT_EQ(PieceAt(*piece), home);
    EXPECT_EQ(Scale(*piece), Vec3(kHomeScale, kHomeScale, 1));

    EXPECT_TRUE(t.Click(piece->view()));
    EXPECT_EQ(recorder->events, (std::vector<std::string>{"click"}));

    // Unblocked, it is picked up again.
    piece->SetBlocked(false);
    Press(home);
    EXPECT_TRUE(piece->IsHeld());
}

TEST_F(DraggablePieceTest, PickedUpOnDragStartATapGoesToTheTapHookAndClicks) {
    auto* piece = MakePiece<TurningPiece>(DraggablePiece::PickUp::OnDragStart);
    // The press is reported at once, but the piece is not held until a drag starts. That is why
    // the tap below has no "up".
    Press(home);
    EXPECT_FALSE(piece->IsHeld());
    EXPECT_EQ(Scale(*piece), Vec3(kHomeScale, kHomeScale, 1));
    Release(home);
    EXPECT_EQ(piece->taps, 1);
    EXPECT_EQ(recorder->events, (std::vector<std::string>{"down", "click"}));

    recorder->events.clear();
    // A real drag is the reverse case: it ends in "up", with no click and no further call of the
    // tap hook.
    t.Drag(piece->view(), {900, 1500});
    EXPECT_EQ(piece->taps, 1);
    EXPECT_EQ(recorder->events, (std::vector<std::string>{"down", "up"}));
    t.RunFor(0.2f);
    EXPECT_EQ(PieceAt(*piece), home);
}

TEST_F(DraggablePieceTest, CancelledOrBlockedDragGoesHomeWithoutARelease) {
    DraggablePiece* piece = MakePiece();
    // Blocking comes last because the block is never lifted here; a blocked piece would not report
    // the "down" that the other case expects.
    for (bool block : {false, true}) {
        SCOPED_TRACE(block ? "blocked" : "cancelled");
        recorder->events.clear();
        Press(home);
        MoveTo(home, {700, 1200});
        if (block) piece->SetBlocked(true);
        else piece->CancelDrag();
        EXPECT_FALSE(piece->IsHeld());
        // The pointer is still down after the drag ended, so these moves and the release must
        // neither pick the piece up again nor raise "up".
        MoveTo({700, 1200}, {800, 1300}, 2);
        Release({800, 1300});
        t.RunFor(0.2f);
        EXPECT_EQ(recorder->events, (std::vector<std::string>{"down"}));
        EXPECT_EQ(PieceAt(*piece), home);
        EXPECT_EQ(Scale(*piece), Vec3(kHomeScale, kHomeScale, 1));
    }
}

// The remove-figure booster empties the piece, even one in the player's hand, and puts it home.
TEST_F(DraggablePieceTest, RemovedPieceIsHomeAndIgnoresThePointer) {
    DraggablePiece* piece = MakePiece();
    Press(home);
    MoveTo(home, {700, 1200});
    RemoveFigure::Execute(*piece);
    EXPECT_TRUE(piece->IsEmpty());
    EXPECT_EQ(PieceAt(*piece), home);
    Release({700, 1200});
    // Looked up after the release has run a frame, by which time the brick views must be gone as
    // well as the piece's list of them.
    EXPECT_EQ(t.world().root().FindDeep("brick"), nullptr);
    recorder->events.clear();

    t.Drag(piece->view(), {300, 900});
    // Unlike a blocked piece, an empty one does not report even a click.
    EXPECT_TRUE(t.Click(piece->view()));
    EXPECT_TRUE(recorder->events.empty());
    EXPECT_EQ(PieceAt(*piece), home);
}

TEST_F(DraggablePieceTest, GameMayDestroyThePieceInsideItsRelease) {
    DraggablePiece* piece = MakePiece();
    // Destroys the view while the piece is still raising its own signal, so the piece must not
    // touch itself once the listeners return.
    recorder->Listen(piece->PointerUp, [this](DraggablePiece* p) { t.world().DestroyImmediate(&p->view()); });
    t.Drag(piece->view(), {700, 1200});
    // Searched by name because the piece pointer is dangling from here on.
    EXPECT_EQ(t.Find("piece"), nullptr);
    EXPECT_EQ(recorder->events, (std::vector<std::string>{"down", "up"}));
    // Runs on so that any update still queued for the destroyed piece would show up.
    t.RunFrames(2);
}

}  // namespace
}  // namespace septet
