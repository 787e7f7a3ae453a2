// The next piece and its bricks on the merged board: taps turn it with its numbers upright, drags lift it
// without turning, a blocked piece only clicks, and the highest number is drawn as a picture.
#include "presentation/themes/theme_controller.h"
#include "presentation/themes/theme_preset.h"
#include "tests/games/merged/merged_test_support.h"

namespace septet {
namespace {

using testing::MergedBoardTest;

class NextBrickTest : public MergedBoardTest {
protected:
    // Where each brick of the piece is, relative to the piece's centre on screen, rounded.
    std::vector<Vec2> Layout() {
        std::vector<Vec2> out;
        Vec2 centre = Piece().view().position().xy();
        for (auto& b : Piece().bricks) {
            Vec2 d = b->view().position().xy() - centre;
            out.push_back({std::round(d.x), std::round(d.y)});
        }
        return out;
    }
    // The brick's turn on screen: its own and the piece's together.
    float ScreenRotation(size_t i) {
        float r = Piece().bricks[i]->view().localRotation + Piece().view().localRotation;
        r = std::fmod(r, 360.0f);
        if (r < -180) r += 360;
        if (r > 180) r -= 360;
        return r;
    }
    int clicks = 0;
    void CountClicks() {
        Piece().PointerClick.Subscribe([this](DraggablePiece*) { ++clicks; });
    }
};

TEST_F(NextBrickTest, EachTapTurnsAPairAQuarterClockwiseWithItsNumbersUprightAndFourBringItBack) {
    StoreGame({}, {1, 2});
    Start();
    CountClicks();
    const std::vector<Vec2> first = Layout();
    ASSERT_LT(first[0].x, first[1].x);  // the first brick on the left
    std::vector<std::vector<Vec2>> layouts;
    for (int tap = 1; tap <= 4; ++tap) {
        TapPiece();
        EXPECT_EQ(clicks, tap);
        EXPECT_TRUE(Piece().IsTurning());
        // Half-way the numbers are still upright.
        t.RunFor(0.07f);
        EXPECT_NEAR(ScreenRotation(0), 0, 0.5f);
        t.RunFor(0.1f);
        EXPECT_FALSE(Piece().IsTurning());
        EXPECT_NEAR(ScreenRotation(0), 0, 0.01f);
        EXPECT_NEAR(ScreenRotation(1), 0, 0.01f);
        layouts.push_back(Layout());
    }
    // Clockwise: first on top, then on the right, then below, then back on the left.
    EXPECT_GT(layouts[0][0].y, layouts[0][1].y);
    EXPECT_NEAR(layouts[0][0].x, layouts[0][1].x, 1);
    EXPECT_GT(layouts[1][0].x, layouts[1][1].x);
    EXPECT_LT(layouts[2][0].y, layouts[2][1].y);
    EXPECT_EQ(layouts[3], first);
}

TEST_F(NextBrickTest, TapsDuringATurnDoNotQueueAndAOneBrickPieceTurnsInPlace) {
    StoreGame({}, {4});
    Start();
    const std::vector<Vec2> first = Layout();
    TapPiece();
    TapPiece();  // still turning: let go
    t.RunFor(0.3f);
    EXPECT_FLOAT_EQ(Piece().TargetRotation(), -90.0f);
    EXPECT_FLOAT_EQ(Piece().view().localRotation, -90.0f);
    EXPECT_EQ(Layout(), first);
    EXPECT_NEAR(ScreenRotation(0), 0, 0.01f);
}

TEST_F(NextBrickTest, ADragLiftsWithoutTurningAndAReleaseAwayGlidesHomeAtHomeScale) {
    StoreGame({}, {1, 2});
    Start();
    CountClicks();
    const Vec2 home = Piece().view().position().xy();
    Vec2 pointer = Hold(CellCentre({-3, 2}));
    EXPECT_TRUE(Piece().IsHeld());
    EXPECT_EQ(Piece().view().localScale, Vec3::One());
    Release(pointer);
    t.RunFor(0.1f);
    EXPECT_FLOAT_EQ(Piece().view().localRotation, 0.0f);
    EXPECT_EQ(clicks, 0);
    EXPECT_LT(Vec2::Distance(Piece().view().position().xy(), home), 0.5f);
    EXPECT_EQ(Piece().view().localScale, Piece().HomeScale());
}

TEST_F(NextBrickTest, ABlockedPieceDoesNotMoveButATapStillClicksOnce) {
    StoreGame({}, {1, 2});
    Start();
    CountClicks();
    Piece().SetBlocked(true);
    const Vec2 home = Piece().view().position().xy();
    t.Drag(Piece().view(), home + Vec2{0, 400});
    t.RunFrames(2);
    EXPECT_EQ(Piece().view().position().xy(), home);
    EXPECT_EQ(clicks, 0);
    TapPiece();
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(Piece().IsTurning());
}

TEST_F(NextBrickTest, AnUprightPairIsLiftedHigherByItsLowerBrick) {
    StoreGame({}, {1, 2});
    Start();
    const Vec2 screenPoint{540, 900};
    const Vec2 flat = Piece().ScreenPointToAnchoredPosition(screenPoint);
    TapPiece();
    t.RunFor(0.2f);
    const Vec2 upright = Piece().ScreenPointToAnchoredPosition(screenPoint);
    // The lower brick stands half a brick and the gap below the centre, in the piece's own units.
    const float below = Board().GetBrickSize().x / 2 + GameController_Merged::OffsetBetweenNextBricks;
    EXPECT_NEAR(upright.y - flat.y, below, 0.5f);
    EXPECT_NEAR(upright.x, flat.x, 0.01f);
}

TEST_F(NextBrickTest, TheHighestNumberIsAPictureInTheThemesLastColours) {
    StoreGame({{{0, 0}, 7}, {{1, 0}, 6}}, {1});
    GameController_Merged& g = Start();
    const ThemePreset& theme = ThemeController::Instance().CurrentTheme();
    auto* seven = dynamic_cast<MergedBrick*>(g.field.At(0, 0).get());
    auto* six = dynamic_cast<MergedBrick*>(g.field.At(1, 0).get());
    ASSERT_TRUE(seven && six);
    EXPECT_TRUE(seven->IsMaxNumber());
    EXPECT_FALSE(seven->label->view().activeSelf());
    EXPECT_TRUE(seven->labelImage->view().activeSelf());
    EXPECT_EQ(seven->labelImage->sprite, g.xBrick);
    EXPECT_EQ(seven->labelImage->color, theme.labelColors.back());
    EXPECT_EQ(seven->sprite->color, theme.spriteColors.back());

    EXPECT_TRUE(six->label->view().activeSelf());
    EXPECT_EQ(six->label->text, "6");
    EXPECT_EQ(six->label->color, theme.LabelColor(5));
    EXPECT_EQ(six->sprite->color, theme.SpriteColor(5));

    // A theme that draws numbers keeps the picture for the 7.
    for (const ThemePreset& other : ThemeController::Instance().GetThemes())
        if (other.label.labelType == LabelType::Sprite) ThemeController::Instance().SetCurrentTheme(other);
    ASSERT_EQ(ThemeController::Instance().CurrentTheme().label.labelType, LabelType::Sprite);
    EXPECT_EQ(seven->labelImage->sprite, g.xBrick);
    EXPECT_NE(six->labelImage->sprite, g.xBrick);
}

}  // namespace
}  // namespace septet
