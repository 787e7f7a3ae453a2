// The hub tells a backend how dim the screen is behind a panel or a waiting booster, so that what lies
// beyond the canvas (the page around it, the banner over it) is dimmed alike.
#include "platform/widgets.h"
#include "tests/games/hub/hub_test_support.h"

namespace septet {
namespace {

using testing::HubTest;

TEST_F(HubTest, ScreenDimFollowsThePanelsAndTheWaitingBooster) {
    Start();
    auto dim = [&] { return ScreenDimAlpha(t.world().root()); };
    EXPECT_FLOAT_EQ(dim(), 0);

    t.Click("Restart");
    t.RunFrames(1);
    const float entering = dim();
    t.RunFor(0.5f);
    // The scrim's own alpha once the panel has faded in, and less while it fades.
    EXPECT_NEAR(dim(), 0.55f, 1e-3f);
    EXPECT_LT(entering, dim());
    t.Press(Key::Escape);
    t.RunFor(0.5f);
    EXPECT_FLOAT_EQ(dim(), 0);

    t.Click(t.Require("Booster_Undo"));
    t.RunFor(0.5f);
    ASSERT_TRUE(Board().isBoosterSelected);
    EXPECT_NEAR(dim(), 0.55f, 1e-3f);
    t.Press(Key::Escape);
    t.RunFor(0.5f);
    EXPECT_FLOAT_EQ(dim(), 0);
}

}  // namespace
}  // namespace septet
