#include "framework/kit/falling_input.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/world.h"
#include "tests/support/harness.h"

namespace septet {
namespace {

// Listens as the falling board does, for as long as it lives.
class BoardListener : public Behaviour {
public:
    std::vector<std::string> moves;

protected:
    void Awake() override {
        InputController& input = InputController::Of(world());
        Listen(input.Left, [this] { moves.push_back("left"); });
        Listen(input.Right, [this] { moves.push_back("right"); });
        Listen(input.Down, [this] { moves.push_back("down"); });
        Listen(input.Move, [this](int column) { moves.push_back("move " + std::to_string(column)); });
    }
};

size_t Listeners(InputController& input) {
    return input.Left.ListenerCount() + input.Right.ListenerCount() + input.Down.ListenerCount() +
           input.Move.ListenerCount();
}

class FallingInputTest : public ::testing::Test {
protected:
    BoardListener* MakeBoard() { return t.world().root().AddChild("board")->Add<BoardListener>(); }

    // An input area over the middle of the canvas, 500 wide, with five column strips.
    template <class Source>
    Source* MakeArea() {
        View* area = t.world().root().AddChild("input");
        area->sizeDelta = {500, 600};
        area->Add<Image>();
        auto* source = area->Add<Source>();
        for (int i = 0; i < 5; ++i) {
            View* strip = area->AddChild("strip" + std::to_string(i));
            strip->anchorMin = strip->anchorMax = {0, 0.5f};
            strip->anchoredPosition = {50.0f + 100.0f * (float)i, 0};
            strip->sizeDelta = {100, 600};
            strip->Add<Image>();
        }
        t.RunFrames(1);
        return source;
    }
    Vec2 Strip(int i) { return t.CentreOf(t.Require("strip" + std::to_string(i))); }

    testing::TestWorld t;
};

TEST_F(FallingInputTest, ArrowKeysGiveMovesInKeyOrder) {
    BoardListener* board = MakeBoard();
    t.world().root().AddChild("keys")->Add<StandaloneInputController>();
    t.RunFrames(1);
    t.Press(Key::Right);
    t.Press(Key::Up);  // not a move
    // Three keys in one frame come out left, right, down.
    t.world().KeyDown(Key::Down);
    t.world().KeyDown(Key::Right);
    t.world().KeyDown(Key::Left);
    t.RunFrames(2);
    EXPECT_EQ(board->moves, (std::vector<std::string>{"right", "left", "right", "down"}));
}

TEST_F(FallingInputTest, ColumnStripsMoveToTheTouchedColumnAndTheReleaseDrops) {
    BoardListener* board = MakeBoard();
    MakeArea<TapInputController>();
    t.world().PointerDown(Strip(3));
    t.RunFrames(1);
    t.world().PointerMove(Strip(1));
    t.RunFrames(1);
    t.world().PointerUp(Strip(1));
    t.RunFrames(1);
    EXPECT_EQ(board->moves, (std::vector<std::string>{"move 3", "move 1", "down"}));

    // A plain tap on a strip moves there and drops.
    board->moves.clear();
    t.TapAt(Strip(4));
    EXPECT_EQ(board->moves, (std::vector<std::string>{"move 4", "down"}));
}

TEST_F(FallingInputTest, SwipesMoveByThresholdsAndShortGesturesSwipeOrDrop) {
    BoardListener* board = MakeBoard();
    auto* source = MakeArea<PointerInputController>();
    ASSERT_EQ(source->swipeThreshold, 20);
    ASSERT_EQ(source->moveThreshold, 80);
    struct Case {
        float dx;
        std::vector<std::string> moves;
    };
    const std::vector<Case> cases = {
        {0, {"down"}},             // a tap
        {15, {"down"}},            // within the swipe threshold, a drag that moved nothing
        {30, {"right"}},           // a short swipe, long enough to start a drag
        {-30, {"left"}},
        {100, {"right"}},          // moved while down: the release adds nothing
        {-170, {"left", "left"}},  // one column per threshold of travel
    };
    const Vec2 start = t.CentreOf(t.Require("input"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dx);
        board->moves.clear();
        t.Drag(t.Require("input"), start + Vec2{c.dx, 0}, 0.2f, 12);
        EXPECT_EQ(board->moves, c.moves);
    }
}

TEST_F(FallingInputTest, FreshWorldStartsWithNoLeftoverInput) {
    BoardListener* board = MakeBoard();
    t.world().root().AddChild("keys")->Add<StandaloneInputController>();
    t.RunFrames(1);
    int strayRaises = 0;
    Subscription stray = InputController::Of(t.world()).Down.Listen([&] { ++strayRaises; });
    EXPECT_EQ(Listeners(InputController::Of(t.world())), 5u);

    // A key queued in the old world is not delivered in the new one, and the new world's commands
    // have no listener from the old board.
    t.world().KeyDown(Key::Down);
    t.Restart();
    InputController& input = InputController::Of(t.world());
    EXPECT_EQ(Listeners(input), 0u);
    t.world().root().AddChild("keys")->Add<StandaloneInputController>();
    BoardListener* next = MakeBoard();
    t.RunFrames(2);
    EXPECT_TRUE(next->moves.empty());
    t.Press(Key::Down);
    EXPECT_EQ(next->moves, (std::vector<std::string>{"down"}));
    EXPECT_EQ(strayRaises, 0);
    EXPECT_FALSE(stray.Connected());
    (void)board;

    // A board that goes stops listening.
    t.world().DestroyImmediate(&next->view());
    EXPECT_EQ(Listeners(input), 0u);
}

}  // namespace
}  // namespace septet
