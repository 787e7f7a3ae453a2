// The coin counter rises when the flying coin lands on it, while the coin is in the progress record and
// the store from the moment the move is made.
#include "economy/counters.h"
#include "tests/games/hub/hub_test_support.h"

namespace septet {
namespace {

using testing::HubTest;

class CoinCounterTest : public HubTest {
protected:
    std::string CounterText() { return t.Require("CoinsCounter").Get<Text>()->text; }
    // Four 2s in a row but for the gap at (3, 0); the 2 at (0, 0) closes it, and the merge pays a coin.
    void MoveThatPaysACoin() {
        StoreClassic({{{0, 0}, 2}, {{4, 0}, 2}, {{5, 0}, 2}, {{6, 0}, 2}}, {1, 1, 1});
        Start();
        Board().coinProbability = 1;
        t.Click(Board().field.At(0, 0)->view());
        t.Click("Cell_3_0");
    }
};

TEST_F(CoinCounterTest, CountRisesWhenTheCoinLandsAndTheStoreHasItAtOnce) {
    MoveThatPaysACoin();
    EXPECT_EQ(UserProgress::Current().Coins(), 1);
    EXPECT_EQ(StoredProgress()->coins, 1);
    EXPECT_EQ(CounterText(), "0");

    // Frame by frame: the old count while the coin travels, the new one from the frame it arrives.
    // Where the icon stands at rest; the counter bumps from the frame the coin lands.
    const View& icon = t.Require("CoinIcon");
    const Vec2 target = icon.LocalToWorld().Apply(icon.rect().center());
    bool flew = false;
    for (int frame = 0; frame < 180 && CounterText() == "0"; ++frame) {
        t.RunFrames(1);
        flew = flew || t.Find("CoinVFX");
    }
    ASSERT_EQ(CounterText(), "1");
    ASSERT_TRUE(flew);
    View* coin = t.Find("CoinVFX");
    ASSERT_NE(coin, nullptr);
    const Vec2 landed = coin->position().xy();
    EXPECT_NEAR(landed.x, target.x, 1);
    EXPECT_NEAR(landed.y, target.y, 1);
}

TEST_F(CoinCounterTest, ACoinThatNeverLandsIsShownSoonAfter) {
    // Paged away before the merge plays: the coin never flies, yet the count catches up.
    MoveThatPaysACoin();
    t.Click("Next");
    EXPECT_EQ(CounterText(), "0");
    t.RunFor(CoinsOnTheWay::kSettleTime + 0.1f);
    EXPECT_EQ(CounterText(), "1");
    EXPECT_EQ(StoredProgress()->coins, 1);
}

}  // namespace
}  // namespace septet
