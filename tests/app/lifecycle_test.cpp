/*
 * Checks that SaveAll writes the progress record from memory while the stored state of a game
 * stays byte for byte the same.
 */
#include <gtest/gtest.h>

#include "app/content/content.h"
#include "app/content/lifecycle.h"
#include "framework/state/user_progress.h"
#include "tests/support/harness.h"

namespace septet {
namespace {

TEST(SaveAll, WritesTheProgressRecordAndLeavesGameStatesAsTheLastMoveLeftThem) {
    testing::TestWorld t([](World& w) { RegisterContent(w); });
    t.world().LoadScreen(kMainScreen);
    t.RunFrames(1);
    // Taken before SaveAll as the reference; it must not be empty, or the last comparison would
    // prove nothing.
    std::string state = t.store().GetString("Classic");
    ASSERT_FALSE(state.empty());
    UserProgress::Current().coins = 7;  // changed without a write, as a field set mid-operation would be
    SaveAll(t.world());
    EXPECT_NE(t.store().GetString("UserProgress").find("\"coins\":7"), std::string::npos);
    EXPECT_EQ(t.store().GetString("Classic"), state);
}

}  // namespace
}  // namespace septet
