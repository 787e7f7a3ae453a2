#include "platform/animator.h"

#include <gtest/gtest.h>

#include "tests/support/harness.h"

namespace septet {
namespace {

// Grows to 1.2 and settles at 1.1, sliding up by 10, over a third of a second.
std::shared_ptr<const AnimationClip> Land() {
    auto clip = std::make_shared<AnimationClip>("Land");
    clip->Add(ClipProperty::Scale, {{0, 1}, {0.2f, 1.2f, Ease::OutQuad}, {0.34f, 1.1f}});
    clip->Add(ClipProperty::OffsetY, {{0, 0}, {0.34f, 10}});
    return clip;
}

// An ended clip keeps its last pose on the view: whatever else writes the animation offsets is
// overwritten on the next frame, as while the clip played, and a new trigger plays from the pose.
TEST(Animator, AnEndedClipKeepsItsLastPose) {
    testing::TestWorld t;
    View* v = t.world().root().AddChild("brick");
    auto* animator = v->Add<Animator>();
    animator->clips["Land"] = Land();
    t.RunFrames(1);
    animator->SetTrigger("Land");
    t.RunFor(1);
    ASSERT_FALSE(animator->IsPlaying());
    EXPECT_EQ(animator->current(), "Land");
    EXPECT_NEAR(v->animScale.x, 1.1f, 1e-6f);
    EXPECT_NEAR(v->animOffset.y, 10, 1e-5f);

    const float elapsed = animator->elapsed();
    v->animScale = {0.95f, 0.95f};  // a pressed button's shrink
    v->animAlpha = 0.5f;
    t.RunFrames(1);
    EXPECT_GT(animator->elapsed(), elapsed);
    EXPECT_NEAR(v->animScale.x, 1.1f, 1e-6f);
    EXPECT_NEAR(v->animScale.y, 1.1f, 1e-6f);
    EXPECT_EQ(v->animAlpha, 1);
    EXPECT_NEAR(v->animOffset.y, 10, 1e-5f);

    animator->SetTrigger("Land");
    EXPECT_TRUE(animator->IsPlaying());
    t.RunFrames(3);
    EXPECT_GT(v->animScale.x, 1);  // from 1 on its way up to 1.2 again
    EXPECT_LT(v->animScale.x, 1.1f);
    EXPECT_LT(v->animOffset.y, 10);

    // Disabled, the view shows its resting state.
    t.RunFor(1);
    animator->SetEnabled(false);
    EXPECT_EQ(v->animScale, (Vec2{1, 1}));
    EXPECT_EQ(v->animOffset, (Vec2{0, 0}));
}

}  // namespace
}  // namespace septet
