// The piece boards played with real key presses through the hub: Page Down to the game, a digit that
// gives the board the focus and picks its first piece, the arrows to a place it fits, Enter to drop it
// (an undo step, as a drag's drop makes), and Escape to give the focus back.
#include "framework/kit/piece_keys.h"
#include "tests/games/hub/hub_test_support.h"

namespace septet {
namespace {

using testing::HubTest;

struct PieceGame {
    const char* id;
    int pages;  // Page Down presses from the first game
};

class PieceKeysHubTest : public HubTest, public ::testing::WithParamInterface<PieceGame> {
protected:
    PieceKeys& Keys() {
        std::vector<PieceKeys*> found;
        Board().view().GetInChildren(found);
        if (found.size() != 1) throw std::runtime_error("the board should carry one PieceKeys");
        return *found.front();
    }
};

TEST_P(PieceKeysHubTest, AGameIsPlayedWithKeysThroughTheHub) {
    const PieceGame game = GetParam();
    UserProgress::Current().OnItemPurchased(game.id);
    Start();
    for (int i = 0; i < game.pages; ++i) t.Press(Key::PageDown);
    t.RunFor(0.5f);
    ASSERT_EQ(Board().GameId(), game.id);
    PieceKeys& keys = Keys();
    EXPECT_FALSE(keys.HasKeyboardFocus());

    // The first digit brings the focus and picks at once.
    t.Press(DigitKey(1));
    t.RunFor(0.3f);
    EXPECT_TRUE(keys.HasKeyboardFocus());
    ASSERT_NE(keys.Held(), nullptr);
    ASSERT_NE(keys.cursor, nullptr);
    EXPECT_TRUE(keys.cursor->shown());

    // The arrows walk the board, row by row, until the piece fits; the page does not turn meanwhile.
    bool right = true;
    for (int i = 0; i < 200 && !keys.HeldFits(); ++i) {
        const Coords before = keys.Anchor();
        t.Press(right ? Key::Right : Key::Left);
        if (keys.Anchor() == before) {
            t.Press(Key::Down);
            right = !right;
        }
    }
    ASSERT_TRUE(keys.HeldFits());
    EXPECT_EQ(Board().GameId(), game.id);
    const size_t undoSteps = Board().State()->fieldSaves.size();
    t.Press(Key::Enter);
    t.RunFor(2.0f);
    EXPECT_EQ(keys.Held(), nullptr);
    EXPECT_EQ(Board().State()->fieldSaves.size(), undoSteps + 1);

    // Escape with nothing held is the hub's: the focus and the ring go.
    t.Press(Key::Escape);
    EXPECT_FALSE(keys.HasKeyboardFocus());
    EXPECT_FALSE(keys.cursor->shown());
}

INSTANTIATE_TEST_SUITE_P(Boards, PieceKeysHubTest,
                         ::testing::Values(PieceGame{"1010", 3}, PieceGame{"Merged", 4}, PieceGame{"Make10", 5},
                                           PieceGame{"Rings", 6}),
                         [](const ::testing::TestParamInfo<PieceGame>& info) {
                             return std::string("Game") + info.param.id;
                         });

}  // namespace
}  // namespace septet
