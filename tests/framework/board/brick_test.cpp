/*
 * Exercises a numbered brick inside a simulated world: its number and colours, repainting on theme
 * changes, moves, timed animations, destruction and clicks. A test creates a brick from a
 * registered template or by hand, advances time with RunFrames or RunFor, then reads the brick's
 * fields and its animator. Theme colours encode their table index, so a painted colour tells which
 * entry was used. The theme controller is reached through one shared Instance(), so tests set a
 * theme of their own before they check a colour.
 */
#include "framework/board/brick.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "presentation/themes/theme_controller.h"
#include "tests/framework/board/test_board.h"

namespace septet {
namespace {

using boardtest::RegisterTestContent;

// Dividing by 20 keeps indexes 0 to 10 apart in the red channel: Shade(4) has red 0.2, Shade(10)
// has 0.5.
Color Shade(int i) { return Color(i / 20.0f, 0.5f, 0.5f); }

// Three number colours and eleven body colours, each entry telling its index.
ThemePreset MakeTheme(LabelType type, std::vector<std::string> pictures = {}) {
    ThemePreset theme;
    theme.name = "Test";
    theme.label.labelType = type;
    theme.label.collection.sprites = std::move(pictures);
    // The index sits in green here but in red for body colours. Green is at most 0.1 here and 0.5
    // there, so a colour taken from the wrong table cannot pass a check.
    for (int i = 0; i < 3; ++i) theme.labelColors.push_back(Color(0.5f, i / 20.0f, 0.5f));
    for (int i = 0; i < 11; ++i) theme.spriteColors.push_back(Shade(i));
    theme.buttonColors = {Color::White()};
    return theme;
}

class BrickTest : public ::testing::Test {
protected:
    BrickTest() : t(RegisterTestContent) { t.RunFrames(1); }

    // Runs no frame after instantiating, so what a test reads straight after Create was set up
    // during the call.
    NumberedBrick* Create(const char* name = "TestBrick") {
        View* v = t.world().Instantiate(name, &t.world().root());
        return v->Get<NumberedBrick>();
    }
    ThemeController& Themes() { return ThemeController::Instance(); }
    // Requires both an active view and an enabled component, so the tests hold whichever of the
    // two a brick uses to hide a label.
    static bool Shown(const Graphic* g) { return g->view().ActiveInHierarchy() && g->enabled(); }

    testing::TestWorld t;
};

TEST_F(BrickTest, NumberShowsPlainDecimalDigits) {
    NumberedBrick* brick = Create();
    brick->SetNumber(1024);
    EXPECT_EQ(brick->label->text, "1024");
    brick->SetNumber(7);
    EXPECT_EQ(brick->Number(), 7);
    EXPECT_EQ(brick->label->text, "7");
}

TEST_F(BrickTest, ColourIndexRepaintsWithEachTableClampedOnItsOwn) {
    Themes().SetCurrentTheme(MakeTheme(LabelType::Text));
    NumberedBrick* brick = Create();
    struct Case {
        int index;
        int body;
        int number;
    };
    // The body table has 11 entries, the number table 3.
    for (Case c : {Case{12, 10, 2}, Case{-3, 0, 0}, Case{4, 4, 2}, Case{1, 1, 1}}) {
        SCOPED_TRACE(c.index);
        brick->SetColorIndex(c.index);
        // The getter returns the index as given, even 12 or -3. Clamping affects only the table
        // lookups: 12 paints body entry 10 and number entry 2.
        EXPECT_EQ(brick->ColorIndex(), c.index);
        EXPECT_EQ(brick->sprite->color, Shade(c.body));
        EXPECT_EQ(brick->label->color, Color(0.5f, c.number / 20.0f, 0.5f));
    }
}

TEST_F(BrickTest, PaintsWhenFirstActiveAndOnEveryThemeChangeUntilDestroyed) {
    Themes().SetCurrentTheme(MakeTheme(LabelType::Text));
    // A baseline, since other listeners may already be subscribed; only the difference made by
    // this brick counts.
    const size_t listenersBefore = Themes().ThemeChanged.ListenerCount();
    NumberedBrick* brick = Create();
    // No frame has run yet, so the brick must have painted itself while it was being instantiated.
    EXPECT_EQ(brick->sprite->color, Shade(0));
    EXPECT_EQ(Themes().ThemeChanged.ListenerCount(), listenersBefore + 1);

    ThemePreset other = MakeTheme(LabelType::Text);
    // With a single entry, whatever index the brick holds clamps to this colour.
    other.spriteColors = {Color(0, 0, 1)};
    Themes().SetCurrentTheme(other);
    EXPECT_EQ(brick->sprite->color, Color(0, 0, 1));

    // Destroys within the call, so the listener count can be checked without running a frame
    // first.
    t.world().DestroyImmediate(&brick->view());
    EXPECT_EQ(Themes().ThemeChanged.ListenerCount(), listenersBefore);
    Themes().SetCurrentTheme(MakeTheme(LabelType::Text));  // must not reach the destroyed brick
}

TEST_F(BrickTest, SpriteLabelsShowThePictureInsteadOfTheText) {
    NumberedBrick* brick = Create();
    // Index 5 is past both the two pictures and the three number colours. Each clamps to its last
    // entry: "ring", and green 2 / 20 = 0.1.
    brick->SetColorIndex(5);
    Themes().SetCurrentTheme(MakeTheme(LabelType::Sprite, {"circle", "ring"}));
    EXPECT_FALSE(Shown(brick->label));
    EXPECT_TRUE(Shown(brick->labelImage));
    EXPECT_EQ(brick->labelImage->sprite, "ring");
    EXPECT_EQ(brick->labelImage->color, Color(0.5f, 0.1f, 0.5f));

    Themes().SetCurrentTheme(MakeTheme(LabelType::Text));
    EXPECT_TRUE(Shown(brick->label));
    EXPECT_FALSE(Shown(brick->labelImage));
}

TEST_F(BrickTest, SpriteLabelsWithoutPicturesLeaveThePictureAsItIs) {
    NumberedBrick* brick = Create();
    // A colour that the theme's tables lack, so an unwanted repaint of the picture would show.
    brick->labelImage->color = Color(0, 1, 0);
    brick->SetColorIndex(2);
    Themes().SetCurrentTheme(MakeTheme(LabelType::Sprite));
    EXPECT_FALSE(Shown(brick->label));
    EXPECT_TRUE(Shown(brick->labelImage));
    EXPECT_EQ(brick->labelImage->sprite, "authored");
    EXPECT_EQ(brick->labelImage->color, Color(0, 1, 0));
    // Only the picture is left alone; the body still takes its colour from the new theme.
    EXPECT_EQ(brick->sprite->color, Shade(2));
}

TEST_F(BrickTest, DisabledNumberStaysHiddenAcrossRepaints) {
    NumberedBrick* brick = Create();
    brick->DisableNumber();
    EXPECT_FALSE(Shown(brick->label));
    // The theme change and the new colour index both repaint the brick, and neither may bring the
    // label back.
    Themes().SetCurrentTheme(MakeTheme(LabelType::Text));
    brick->SetColorIndex(3);
    EXPECT_FALSE(Shown(brick->label));
}

TEST_F(BrickTest, PathTakesOneMoveDurationPerPositionAndLandsOnEach) {
    NumberedBrick* brick = Create();
    View& v = brick->view();
    v.anchoredPosition = {0, 0};

    int done = 0;
    // An empty path completes inside the call, as no frame runs before the count is checked.
    brick->DoLocalPath({}, [&] { ++done; });
    EXPECT_EQ(done, 1);

    // The brick's own position as the first step still takes a step's time.
    brick->DoLocalPath({{0, 0}}, [&] { ++done; });
    t.RunFrames(1);
    EXPECT_EQ(done, 1);
    t.RunFor(brick->moveDuration);
    EXPECT_EQ(done, 2);

    std::vector<Vec2> seen;
    // Samples the brick's position in its own Update, so the points between the landings can be
    // checked too.
    struct Watch : Behaviour {
        View* v = nullptr;
        std::vector<Vec2>* seen = nullptr;
        void Update() override { seen->push_back(v->anchoredPosition); }
    };
    auto* watch = t.world().root().AddChild("watch")->Add<Watch>();
    // Both pointers must be set before the next frame, because Update dereferences them unchecked.
    watch->v = &v;
    watch->seen = &seen;

    const std::vector<Vec2> path{{100, 0}, {100, 100}, {0, 100}};
    brick->DoLocalPath(path, [&] { ++done; });
    // The duration counts per leg: three legs at 0.09 take 0.27, so after 0.18 the completion must
    // still be pending.
    t.RunFor(2 * brick->moveDuration);
    EXPECT_EQ(done, 2);
    t.RunFor(brick->moveDuration);
    EXPECT_EQ(done, 3);
    EXPECT_EQ(v.anchoredPosition, Vec2(0, 100));
    // Each step starts where the last one landed: the brick only ever stands on the path, and on every
    // leg of it. (A landing is not seen at a frame's end, as the next step's first move follows at once.)
    const Vec2 legs[][2] = {{{0, 0}, path[0]}, {path[0], path[1]}, {path[1], path[2]}};
    int perLeg[3] = {0, 0, 0};
    for (Vec2 p : seen) {
        bool onPath = false;
        for (int i = 0; i < 3; ++i) {
            // The legs are axis-aligned, so a point is on one if it lies within the leg's range
            // and shares its fixed coordinate. (40, 0) is on the first leg, (40, 40) on none.
            Vec2 a = legs[i][0], b = legs[i][1];
            const bool inside = p.x >= std::min(a.x, b.x) && p.x <= std::max(a.x, b.x) &&
                                p.y >= std::min(a.y, b.y) && p.y <= std::max(a.y, b.y);
            const bool onLine = (a.x == b.x && p.x == a.x) || (a.y == b.y && p.y == a.y);
            if (inside && onLine) {
                onPath = true;
                // Endpoints do not count, since a corner such as (100, 0) belongs to two legs and
                // would credit both.
                perLeg[i] += p != a && p != b ? 1 : 0;
            }
        }
        EXPECT_TRUE(onPath) << p.x << "," << p.y;
    }
    // A sample strictly inside a leg shows that the brick travelled along it instead of jumping to
    // its end.
    for (int n : perLeg) EXPECT_GT(n, 0);
}

TEST_F(BrickTest, MoveNoLongerThanAFrameJumpsBeforeReturning) {
    NumberedBrick* brick = Create();
    brick->moveDuration = 0.01f;
    bool done = false;
    brick->DoLocalMove({50, 60}, [&] { done = true; });
    // No frame runs between the call and these checks, so the landing and the completion both
    // happen inside DoLocalMove.
    EXPECT_TRUE(done);
    EXPECT_EQ(brick->view().anchoredPosition, Vec2(50, 60));
}

TEST_F(BrickTest, StoppedGameTimeHaltsAMoveUntilTimeResumes) {
    NumberedBrick* brick = Create();
    brick->view().anchoredPosition = {0, 0};
    t.world().clock().timeScale = 0;
    // One frame passes at scale 0, so the move begins with game time already stopped.
    t.RunFrames(1);
    bool done = false;
    brick->DoLocalMove({90, 0}, [&] { done = true; });
    // More than eleven times the 0.09 move duration, yet the brick must not leave its start.
    t.RunFor(1);
    EXPECT_FALSE(done);
    EXPECT_EQ(brick->view().anchoredPosition, Vec2(0, 0));
    t.world().clock().timeScale = 1;
    // The extra 0.02 allows for a duration that ends between two frames.
    t.RunFor(brick->moveDuration + 0.02f);
    EXPECT_TRUE(done);
    EXPECT_EQ(brick->view().anchoredPosition, Vec2(90, 0));
}

TEST_F(BrickTest, TimedAnimationsSetTheirTriggerAndCompleteAQuarterSecondLater) {
    NumberedBrick* brick = Create();
    auto* animator = brick->view().Get<Animator>();
    struct Case {
        const char* trigger;
        void (NumberedBrick::*play)(std::function<void()>);
    };
    for (Case c : {Case{"Land", &NumberedBrick::DoLandingAnimation}, Case{"Merge", &NumberedBrick::DoMergingAnimation}}) {
        SCOPED_TRACE(c.trigger);
        int done = 0;
        (brick->*c.play)([&] { ++done; });
        EXPECT_EQ(animator->current(), c.trigger);
        // 0.2 falls short of the quarter second and the further 0.1 passes it, so the check does
        // not hang on the exact frame of completion.
        t.RunFor(0.2f);
        EXPECT_EQ(done, 0);
        t.RunFor(0.1f);
        EXPECT_EQ(done, 1);
        (brick->*c.play)(nullptr);  // an absent completion is fine
        // Lets the run without a callback end as well, so it cannot overlap the next case or the
        // final count of running sequences.
        t.RunFor(0.3f);
    }
    brick->DoBlinkingAnimation();
    EXPECT_EQ(animator->current(), "Blink");
    brick->DoStopBlinking();
    EXPECT_EQ(animator->current(), "Default");
    EXPECT_EQ(brick->RunningSequences(), 0);
}

TEST_F(BrickTest, BrickWithoutAnimatorOrLabelsStillAnimatesAndPaints) {
    // The view gets only the brick component: no image, text or animator, and none of the brick's
    // references are assigned.
    View* v = t.world().root().AddChild("bare");
    auto* brick = v->Add<NumberedBrick>();
    Themes().SetCurrentTheme(MakeTheme(LabelType::Sprite, {"circle"}));
    brick->SetNumber(3);
    brick->SetColorIndex(3);
    brick->DisableNumber();
    int done = 0;
    // Completion depends on elapsed time, not on an animator, so it must still arrive.
    brick->DoLandingAnimation([&] { ++done; });
    brick->DoBlinkingAnimation();
    brick->DoStopBlinking();
    t.RunFor(0.3f);
    EXPECT_EQ(done, 1);
}

TEST_F(BrickTest, DestroyAnimationCompletesWhileTheBrickStillStands) {
    // The Ref turns false once the brick is gone, which lets the test watch for destruction; a raw
    // pointer would dangle.
    Ref<NumberedBrick> brick = Create();
    brick->SetNumber(8);
    bool stillThere = false;
    int number = 0;
    brick->DoDestroyAnimation([&] {
        // Recorded inside the completion because the brick can no longer be read once RunFor
        // returns.
        stillThere = brick && !brick->IsDestroyed();
        number = brick ? brick->Number() : 0;
    });
    EXPECT_EQ(brick->view().Get<Animator>()->current(), "Destroy");
    t.RunFor(0.2f);
    EXPECT_TRUE(brick);
    t.RunFor(0.1f);
    EXPECT_TRUE(stillThere);
    EXPECT_EQ(number, 8);
    EXPECT_FALSE(brick);
}

TEST_F(BrickTest, BrickDestroyedEarlyNeverRunsItsPendingCompletions) {
    Ref<NumberedBrick> brick = Create();
    bool landed = false, destroyed = false;
    // By the tests above both completions fall due between 0.2 and 0.3, so destroying the brick at
    // 0.1 catches both pending.
    brick->DoLandingAnimation([&] { landed = true; });
    brick->DoDestroyAnimation([&] { destroyed = true; });
    t.RunFor(0.1f);
    brick->Destroy();
    EXPECT_TRUE(brick);  // goes at the end of the frame
    // Runs well past both due times, so a completion that outlived its brick would have been seen.
    t.RunFor(0.5f);
    EXPECT_FALSE(brick);
    EXPECT_FALSE(landed);
    EXPECT_FALSE(destroyed);
}

TEST_F(BrickTest, ClickRaisesPointerClickWithTheBrick) {
    NumberedBrick* brick = Create();
    std::vector<Brick*> clicked;
    brick->PointerClick.Subscribe([&](Brick* b) { clicked.push_back(b); });
    EXPECT_TRUE(t.Click(brick->view()));
    // Comparing the whole list also catches a click that is raised twice.
    EXPECT_EQ(clicked, std::vector<Brick*>{brick});
    EXPECT_EQ(&brick->RectTransform(), &brick->view());
}

}  // namespace
}  // namespace septet
