/*
 * Runs the timed moves, scales, rotations and delays on a host behaviour and steps the world frame
 * by frame to see where they stand. A sequence belongs to the host that started it but changes a
 * separate view, so the tests can destroy either one and watch what becomes of the other. Starting
 * a sequence already applies the length of the last frame, which is why a frame has to run before
 * each test and why the expected values begin one step in.
 */
#include "framework/bricks/move_helper.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/support/harness.h"

namespace septet {
namespace {

class Host : public Behaviour {};

class MoveHelperTest : public ::testing::Test {
protected:
    void SetUp() override {
        t.RunFrames(1);  // a last frame of 1/60 s, as in play
    }

    testing::TestWorld t;
    // These initializers use `t`, so it has to stay declared above them.
    View* moved = t.world().root().AddChild("moved");
    Host* host = t.world().root().AddChild("host")->Add<Host>();
};

TEST_F(MoveHelperTest, LocalMoveBlendsAndLandsExactlyOnTheTarget) {
    moved->anchoredPosition = {10, 20};
    const Vec2 target{110.3f, -7.7f};
    host->StartSequence(MoveHelper::DoLocalMove(moved, target));
    // The last frame already counts: 1/60 s of 0.1 s.
    EXPECT_NEAR(moved->anchoredPosition.x, 10 + 100.3f / 6, 1e-3f);
    // Four frames are counted by now, about 0.067 s of 0.1 s, so the view is past the middle but
    // not there yet.
    t.RunFrames(3);
    EXPECT_GT(moved->anchoredPosition.x, 10 + 100.3f / 2);
    EXPECT_LT(moved->anchoredPosition.x, target.x);
    t.RunFrames(3);
    // Compares exactly: the target has fractions, and the last step has to set it rather than come
    // close by adding up.
    EXPECT_EQ(moved->anchoredPosition, target);
    EXPECT_EQ(host->RunningSequences(), 0);
}

TEST_F(MoveHelperTest, LocalScaleAndLerpShareTheShape) {
    host->StartSequence(MoveHelper::DoLocalScale(moved, {2, 0.5f, 1}));
    std::vector<Vec2> reported;
    host->StartSequence(MoveHelper::DoLerp({0, 0}, {3, 9}, [&](Vec2 v) { reported.push_back(v); }));
    t.RunFrames(2);
    EXPECT_GT(moved->localScale.x, 1);
    EXPECT_LT(moved->localScale.x, 2);
    t.RunFor(0.1f);
    EXPECT_EQ(moved->localScale, Vec3(2, 0.5f, 1));
    ASSERT_GE(reported.size(), 3u);
    EXPECT_EQ(reported.back(), Vec2(3, 9));
    // The reported values may never step back, so the blend cannot overshoot and return.
    for (size_t i = 1; i < reported.size(); ++i) EXPECT_GE(reported[i].y, reported[i - 1].y);

    // Without a listener the lerp only takes its time.
    host->StartSequence(MoveHelper::DoLerp({0, 0}, {1, 1}, nullptr));
    EXPECT_EQ(host->RunningSequences(), 1);
    t.RunFor(0.12f);
    EXPECT_EQ(host->RunningSequences(), 0);
}

TEST_F(MoveHelperTest, SequenceReadsItsStartWhenStartedNotWhenMade) {
    moved->anchoredPosition = {0, 0};
    Sequence move = MoveHelper::DoLocalMove(moved, {60, 0});
    moved->anchoredPosition = {30, 0};
    host->StartSequence(std::move(move));
    // One sixth of the way from 30 to 60 is 35. A start read when the sequence was made would give
    // 10, one sixth of the way from 0.
    EXPECT_NEAR(moved->anchoredPosition.x, 35, 1e-3f);
}

TEST_F(MoveHelperTest, RotationTakesTheShortWayAndCompletesOnce) {
    moved->localRotation = 350;
    int completions = 0;
    std::vector<float> seen;
    // Records the angle in each frame, because the end value alone cannot show which way the view
    // turned.
    struct Watch : Behaviour {
        View* v = nullptr;
        std::vector<float>* seen = nullptr;
        void Update() override { seen->push_back(v->localRotation); }
    };
    auto* watch = t.world().root().AddChild("watch")->Add<Watch>();
    watch->v = moved;
    watch->seen = &seen;
    host->StartSequence(MoveHelper::DoRotation(moved, 10, [&] { ++completions; }));
    t.RunFor(0.1f);
    EXPECT_EQ(completions, 0);
    t.RunFor(0.1f);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(moved->localRotation, 10);
    // Through 360, never back through 180.
    for (float r : seen)
        if (r != 10) {
            EXPECT_GE(r, 350 - 1e-3f);
            EXPECT_LE(r, 370 + 1e-3f);
        }
}

TEST_F(MoveHelperTest, DelayedCallRunsInGameTimeOnItsHost) {
    int fired = 0;
    MoveHelper::DelayedCall(*host, 0.25f, [&] { ++fired; });
    t.RunFor(0.2f);
    EXPECT_EQ(fired, 0);
    t.RunFor(0.1f);
    EXPECT_EQ(fired, 1);
    MoveHelper::DelayedCall(*host, 0.1f, nullptr);  // an absent completion is fine
    t.RunFor(0.2f);
    EXPECT_EQ(host->RunningSequences(), 0);
}

TEST_F(MoveHelperTest, DestroyedHostNeverRunsItsDelayedCall) {
    bool fired = false;
    MoveHelper::DelayedCall(*host, 0.2f, [&] { fired = true; });
    t.RunFor(0.1f);
    // Destroyed at 0.1 s, halfway through the delay, so the call is still pending when its host
    // goes.
    t.world().Destroy(&host->view());
    t.RunFor(0.5f);
    EXPECT_FALSE(fired);
}

TEST_F(MoveHelperTest, ViewDestroyedDuringAMoveOnAnotherHostEndsTheMove) {
    bool rotated = false;
    host->StartSequence(MoveHelper::DoLocalMove(moved, {100, 0}));
    host->StartSequence(MoveHelper::DoRotation(moved, 90, [&] { rotated = true; }));
    t.RunFrames(2);
    // Here the host lives on and the target goes. Both sequences have to end by themselves, and
    // the rotation must not report a completion it never reached.
    t.world().DestroyImmediate(moved);
    t.RunFor(0.3f);
    EXPECT_FALSE(rotated);
    EXPECT_EQ(host->RunningSequences(), 0);
}

TEST_F(MoveHelperTest, StoppedGameTimeHaltsMovesAndDelays) {
    bool fired = false;
    moved->anchoredPosition = {0, 0};
    t.world().clock().timeScale = 0;
    // Makes the last frame one of zero length. Without it the move would apply the earlier 1/60 s
    // on starting and stand near 16.7 instead of 0.
    t.RunFrames(1);
    host->StartSequence(MoveHelper::DoLocalMove(moved, {100, 0}));
    MoveHelper::DelayedCall(*host, 0.1f, [&] { fired = true; });
    t.RunFor(2);
    EXPECT_EQ(moved->anchoredPosition, Vec2(0, 0));
    EXPECT_FALSE(fired);
    t.world().clock().timeScale = 1;
    t.RunFor(0.15f);
    EXPECT_EQ(moved->anchoredPosition, Vec2(100, 0));
    EXPECT_TRUE(fired);
}

}  // namespace
}  // namespace septet
