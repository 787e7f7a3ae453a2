/*
 * Checks how long the next frame may last while a scene rests, blinks, plays a clip that ends or
 * runs a sequence, and when a redraw is due. FrameSecondsFor judges the world as it stands, while
 * a FramePacer object keeps state between NextFrameSeconds calls, so those checks depend on the
 * order and number of calls. The TestWorld steps the frames in which triggers, clips and sequences
 * take effect.
 */
#include "platform/frame_pacer.h"

#include <gtest/gtest.h>

#include "tests/support/harness.h"

namespace septet {
namespace {

class Host : public Behaviour {};

// Suspends once and then finishes, so it counts as a running sequence until a later frame resumes
// it.
Sequence OneFrame() { co_await NextFrame{}; }

// A clip that does not loop ends at its last key, 0.7, so the RunFor(1) calls below are long
// enough to finish it.
std::shared_ptr<const AnimationClip> Pulse(const char* name, bool loop) {
    auto clip = std::make_shared<AnimationClip>(name);
    clip->loop = loop;
    clip->Add(ClipProperty::Scale, {{0, 1}, {0.35f, 1.08f}, {0.7f, 1}});
    return clip;
}

class FramePacerTest : public ::testing::Test {
protected:
    // Must stay declared above view and animator: members are initialised in declaration order,
    // and both are obtained through this world.
    testing::TestWorld t;
    View* view = t.world().root().AddChild("brick");
    Animator* animator = view->Add<Animator>();
    FramePacerTest() {
        animator->clips["Blink"] = Pulse("Blink", true);
        animator->clips["Land"] = Pulse("Land", false);
        t.RunFrames(1);
    }
};

TEST_F(FramePacerTest, OnlyLoopingClipsRunAtTheLoopRate) {
    EXPECT_EQ(FramePacer::FrameSecondsFor(t.world(), false), FramePacer::kLoopFrameSeconds);  // nothing plays

    animator->SetTrigger("Blink");
    t.RunFrames(1);
    ASSERT_TRUE(animator->IsPlaying());
    EXPECT_EQ(FramePacer::FrameSecondsFor(t.world(), false), FramePacer::kLoopFrameSeconds);
    // Input, a running sequence or a clip that ends brings the full rate back.
    EXPECT_EQ(FramePacer::FrameSecondsFor(t.world(), true), FramePacer::kFrameSeconds);
    View* other = t.world().root().AddChild("other");
    Animator* landing = other->Add<Animator>();
    landing->clips["Land"] = Pulse("Land", false);
    t.RunFrames(1);
    landing->SetTrigger("Land");
    t.RunFrames(1);
    EXPECT_EQ(FramePacer::FrameSecondsFor(t.world(), false), FramePacer::kFrameSeconds);
    t.RunFor(1);
    EXPECT_FALSE(landing->IsPlaying());
    EXPECT_EQ(FramePacer::FrameSecondsFor(t.world(), false), FramePacer::kLoopFrameSeconds);

    // The looping clip still plays, so the full rate comes from the sequence alone. It counts from
    // the moment it starts, before any frame has run.
    view->Add<Host>()->StartSequence(OneFrame());
    EXPECT_EQ(FramePacer::FrameSecondsFor(t.world(), false), FramePacer::kFrameSeconds);
    t.RunFrames(2);
    EXPECT_EQ(FramePacer::FrameSecondsFor(t.world(), false), FramePacer::kLoopFrameSeconds);
}

TEST_F(FramePacerTest, TheProgramLooksAtItsAnimatorsEveryFewLoopFrames) {
    FramePacer pacer;
    animator->SetTrigger("Blink");
    t.RunFrames(1);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(pacer.NextFrameSeconds(t.world(), false), FramePacer::kLoopFrameSeconds);
    // A clip that ends starts without input: seen at the next look, within kLoopChecks frames.
    View* other = t.world().root().AddChild("other");
    Animator* landing = other->Add<Animator>();
    landing->clips["Land"] = Pulse("Land", false);
    t.RunFrames(1);
    landing->SetTrigger("Land");
    t.RunFrames(1);
    // Counts the answers still at the loop rate although a clip that ends is already playing. The
    // loop stops once the pacer looks at the animators again.
    int looped = 0;
    while (pacer.NextFrameSeconds(t.world(), false) == FramePacer::kLoopFrameSeconds) ++looped;
    EXPECT_LT(looped, FramePacer::kLoopChecks);
    EXPECT_EQ(pacer.NextFrameSeconds(t.world(), false), FramePacer::kFrameSeconds);
    // Input gives the full rate at once, and the next frame looks again.
    t.RunFor(1);
    EXPECT_EQ(pacer.NextFrameSeconds(t.world(), false), FramePacer::kLoopFrameSeconds);
    // This answer also cuts short the wait for the next look. Otherwise the clip triggered below
    // could go unnoticed for several calls.
    EXPECT_EQ(pacer.NextFrameSeconds(t.world(), true), FramePacer::kFrameSeconds);
    landing->SetTrigger("Land");
    t.RunFrames(1);
    EXPECT_EQ(pacer.NextFrameSeconds(t.world(), false), FramePacer::kFrameSeconds);
}

TEST(FramePacer, ARedrawOfEverythingIsWantedFirstAndAfterInvalidation) {
    FramePacer pacer;
    DrawList list;
    EXPECT_TRUE(pacer.FullRedrawWanted());
    EXPECT_TRUE(pacer.NeedsDraw(list));
    // Reporting the list as drawn clears the wanted redraw, and the same list then needs no new
    // one. Before this call even an empty list had to be drawn.
    pacer.Drawn(list);
    EXPECT_FALSE(pacer.FullRedrawWanted());
    EXPECT_FALSE(pacer.NeedsDraw(list));
    pacer.Invalidate();
    EXPECT_TRUE(pacer.FullRedrawWanted());
    EXPECT_TRUE(pacer.NeedsDraw(list));
}

}  // namespace
}  // namespace septet
