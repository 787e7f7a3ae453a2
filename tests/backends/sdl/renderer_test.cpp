/*
 * Each drawing test builds DrawItems, draws them into an OffscreenCanvas and reads pixels back.
 * Shape and Label make the items, Render replaces the canvas held in target and draws a list on
 * it, and At and Ink then read that canvas, so Render or another assignment to target has to come
 * first. Expected positions lie a few pixels away from an edge wherever antialiasing would blend
 * the colour. The tests that close the file need no canvas: they check icon names, the icon font
 * and the steps of text sizes.
 */
#include "backends/sdl/renderer.h"

#include <cstdlib>

#include <gtest/gtest.h>

#include "platform/sprites.h"

namespace septet {
namespace {

constexpr uint32_t kWhite = 0xFFFFFF;
constexpr uint32_t kRed = 0xFF0000;

FontFiles TestFonts() {
    // The directory is a macro that has to be a string literal at compile time; the fonts are read
    // from disk when the tests run.
    std::string dir = SEPTET_TEST_FONT_DIR;
    return {dir + "/DejaVuSans.ttf", dir + "/DejaVuSans-Bold.ttf", dir + "/fontawesome-webfont.ttf"};
}

int Channel(uint32_t rgb, int shift) { return (int)((rgb >> shift) & 0xFF); }
// Takes the largest gap of the three channels, not their sum: 0x808080 against 0x7F8082 gives 2. A
// limit on the result therefore bounds every channel.
int Difference(uint32_t a, uint32_t b) {
    int d = 0;
    for (int s : {0, 8, 16}) d = std::max(d, std::abs(Channel(a, s) - Channel(b, s)));
    return d;
}

struct Box {
    // Start values that mean nothing was found. In y-up coordinates top is the larger value, so
    // the start values of top and bottom are on the wrong side for max and min and have to be
    // replaced by the first hit; see Ink.
    int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;
    bool empty() const { return right < 0; }
};

// Draws items on a white 200 x 200 canvas (one surface pixel per reference pixel).
class RendererTest : public ::testing::Test {
protected:
    // Fonts can't be opened before TTF_Init, so it runs once ahead of the fixture's tests.
    static void SetUpTestSuite() { ASSERT_EQ(TTF_Init(), 0); }
    static void TearDownTestSuite() { TTF_Quit(); }

    void Render(const std::vector<DrawItem>& items, Vec2 canvas = {200, 200}, int width = 200, int height = 200) {
        std::string error;
        target = OffscreenCanvas::Create(width, height, TestFonts(), error);
        ASSERT_TRUE(target) << error;
        DrawList list;
        list.clearColor = Color::White();
        list.canvasSize = canvas;
        list.items = items;
        target->Draw(list);
    }
    // Colour at a canvas point (origin at the lower left).
    uint32_t At(float x, float y) { return target->PixelAt((int)x, target->surface()->h - 1 - (int)y); }
    // Surface pixels that differ clearly from white, in canvas coordinates (y up).
    Box Ink() {
        // The threshold leaves out faint edge blends: black ink counts once it covers about a
        // quarter of a pixel. The limits are inclusive pixel indexes, so right - left is one less
        // than the width in pixels.
        Box b;
        int h = target->surface()->h;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < target->surface()->w; ++x)
                if (Difference(target->PixelAt(x, y), kWhite) > 60) {
                    int cy = h - 1 - y;
                    b.left = std::min(b.left, x);
                    b.right = std::max(b.right, x);
                    // The first hit replaces the start value; without that, min would stay at -1
                    // and max at 1 << 30. A real cy is between 0 and h - 1 and can't be mistaken
                    // for either.
                    b.bottom = std::min(b.bottom == -1 ? cy : b.bottom, cy);
                    b.top = std::max(b.top == (1 << 30) ? cy : b.top, cy);
                }
        return b;
    }

    // The rectangle is centred on the item's own origin and the transform moves that origin to the
    // centre. Tests that set their own transform pass {0, 0} and get rotation and scaling about
    // the middle of the shape.
    static DrawItem Shape(const std::string& sprite, Vec2 centre, Vec2 size, Color color = {1, 0, 0, 1}) {
        DrawItem d;
        d.kind = DrawItem::Kind::Shape;
        d.sprite = sprite;
        d.transform = Affine2::Translation(centre);
        d.rect = {-size.x / 2, -size.y / 2, size.x, size.y};
        d.color = color;
        return d;
    }
    // Takes its geometry from Shape, then switches the kind to text. Black gives the strongest
    // contrast with the white canvas for Ink.
    static DrawItem Label(const std::string& text, Vec2 centre, Vec2 size, float fontSize) {
        DrawItem d = Shape("", centre, size, Color::Black());
        d.kind = DrawItem::Kind::Text;
        d.text = text;
        d.fontSize = fontSize;
        d.font = "sans";
        return d;
    }

    std::unique_ptr<OffscreenCanvas> target;
};

TEST_F(RendererTest, RoundedRectanglesHaveRoundCornersAndSoftEdges) {
    DrawItem r = Shape("rect", {100, 100}, {100, 100});
    r.cornerRadius = 40;
    Render({r});
    EXPECT_EQ(At(100, 100), kRed);
    EXPECT_EQ(At(52, 100), kRed);    // inside, by a straight edge
    EXPECT_EQ(At(52, 52), kWhite);   // the bounding box's corner is cut off
    EXPECT_EQ(At(47, 100), kWhite);  // outside
    // Along the curved corner some pixels are blends: the edge is antialiased.
    int blends = 0;
    // The corner's arc has its centre at (90, 90) and radius 40, so it crosses the diagonal near
    // 90 - 28.3 = 61.7. The walk from 50 to 69 goes from white to red across it.
    for (int i = 50; i < 70; ++i) {
        uint32_t c = At((float)i, (float)i);
        blends += c != kRed && c != kWhite ? 1 : 0;
    }
    EXPECT_GE(blends, 1);
}

TEST_F(RendererTest, ItemsFollowTheirTransformsRotationAndScale) {
    DrawItem bar = Shape("rect", {0, 0}, {120, 10});
    // The right-hand factor applies first: the bar turns about its own middle and then moves. It
    // ends up covering x 95 to 105 and y 40 to 160; in the opposite order the move itself would be
    // turned too.
    bar.transform = Affine2::Translation({100, 100}) * Affine2::Rotation(90);
    DrawItem small = Shape("rect", {0, 0}, {10, 10});
    small.transform = Affine2::Translation({30, 30}) * Affine2::Scaling({3, 3});
    Render({bar, small});
    EXPECT_EQ(At(100, 150), kRed);   // the bar now stands upright
    EXPECT_EQ(At(150, 100), kWhite);
    // 10 px scaled to 30 reach 15 px from the centre; the last pixel before the edge is a blend.
    EXPECT_EQ(At(43, 30), kRed);
    EXPECT_EQ(At(48, 30), kWhite);
}

TEST_F(RendererTest, CirclesRingsShadowsAndCoins) {
    DrawItem ring = Shape("ring", {50, 50}, {80, 80});
    // Relative to the ring's size, not a width in canvas units: the pixel 35 px from the centre of
    // this 40 px radius has to be solid.
    ring.ringThickness = 0.25f;
    DrawItem circle = Shape("circle", {150, 50}, {80, 80});
    DrawItem shadow = Shape("shadow", {50, 150}, {80, 80}, {0, 0, 0, 0.5f});
    shadow.cornerRadius = 20;
    DrawItem coin = Shape("coin", {150, 150}, {80, 80}, {0.95f, 0.7f, 0.2f, 1});
    Render({ring, circle, shadow, coin});
    EXPECT_EQ(At(50, 50), kWhite);   // the ring's hole
    EXPECT_EQ(At(50, 85), kRed);     // its band, 35 px out
    EXPECT_EQ(At(150, 50), kRed);
    // 37 px from the centre on both axes is about 52 px away, beyond the radius of 40, while the
    // box starts at 110 and 10.
    EXPECT_EQ(At(113, 13), kWhite);  // outside the circle, inside its box
    EXPECT_LE(Difference(At(50, 150), 0x808080), 2);   // full shadow colour inside (blending rounds)
    EXPECT_LT(Difference(At(50, 111), kWhite), 20);    // faded out at the edge
    EXPECT_NE(At(150, 150), At(150, 187));             // face and rim differ
    // The face shows the item's colour unshaded: 0.95, 0.7 and 0.2 times 255 are 242, 178.5
    // (rounded up to 179) and 51.
    EXPECT_EQ(At(150, 150), 0xF2B333);
}

TEST_F(RendererTest, FramesOutlineTheirRectangleWithRoundCorners) {
    DrawItem frame = Shape("frame", {100, 100}, {100, 100});
    // For a frame the thickness is in canvas units: 10 makes the top band run from 140 to 150.
    frame.ringThickness = 10;
    frame.cornerRadius = 30;
    Render({frame});
    EXPECT_EQ(At(100, 100), kWhite);  // the hole
    EXPECT_EQ(At(100, 145), kRed);    // the top band, 140 to 150
    EXPECT_EQ(At(55, 100), kRed);     // the left band
    EXPECT_EQ(At(100, 135), kWhite);
    EXPECT_EQ(At(100, 153), kWhite);
    EXPECT_EQ(At(52, 52), kWhite);    // the corner is rounded off
    // About 27 px from the corner's arc centre (80, 80), so between the inner radius of 20 and the
    // outer one of 30.
    EXPECT_EQ(At(61, 61), kRed);      // on the rounded band
}

TEST_F(RendererTest, FillAmountCutsTheShapeFromTheLeft) {
    DrawItem bar = Shape("rect", {100, 100}, {160, 40});
    bar.cornerRadius = 20;
    // Half of the 160 px that start at x 20 ends the fill at 100. The checks at 98 and 103 leave
    // room for a blended edge.
    bar.fillAmount = 0.5f;
    DrawItem turned = Shape("rect", {0, 0}, {160, 20});
    turned.transform = Affine2::Translation({100, 160}) * Affine2::Rotation(180);
    // A quarter is 40 px, from -80 to -40 in the item's own coordinates. The half turn maps that
    // to x 140 to 180 on the canvas, so the cut follows the item and not the screen.
    turned.fillAmount = 0.25f;
    Render({bar, turned});
    EXPECT_EQ(At(60, 100), kRed);
    EXPECT_EQ(At(98, 100), kRed);
    EXPECT_EQ(At(103, 100), kWhite);
    // Turned half round, its left is on the right of the screen.
    EXPECT_EQ(At(170, 160), kRed);
    EXPECT_EQ(At(100, 160), kWhite);
}

TEST_F(RendererTest, TheCanvasFitsTheOutputAndNothingSpillsOutside) {
    // A 100 x 200 canvas in a 200 x 200 output: bars of 50 px left and right.
    DrawItem huge = Shape("rect", {50, 100}, {400, 400});
    target.reset();
    std::string error;
    target = OffscreenCanvas::Create(200, 200, TestFonts(), error);
    ASSERT_TRUE(target) << error;
    DrawList list;
    list.clearColor = {0, 0, 1, 1};
    list.canvasSize = {100, 200};
    list.items = {huge};
    target->Draw(list);
    // Read with PixelAt because the canvas is offset by 50 px here, which At does not allow for.
    // The shape reaches from -150 to 250 in canvas x, so without clipping it would cover both
    // bars.
    EXPECT_EQ(target->PixelAt(10, 100), 0x0000FFu);
    EXPECT_EQ(target->PixelAt(60, 100), kRed);
    EXPECT_EQ(target->PixelAt(190, 100), 0x0000FFu);
}

TEST_F(RendererTest, TextIsCentredAndFitsItsWidth) {
    DrawItem digits = Label("88", {100, 150}, {200, 80}, 48);
    Render({digits});
    Box b = Ink();
    ASSERT_FALSE(b.empty());
    EXPECT_NEAR((b.left + b.right) / 2.0, 100, 2);
    EXPECT_NEAR((b.top + b.bottom) / 2.0, 150, 2);  // digits sit on the middle of the rectangle
    EXPECT_NEAR(b.top - b.bottom, 48 * 0.73, 4);    // the capital height of DejaVu Sans

    // Thirteen digits at size 60 are several times wider than the 100 px rectangle, so they stay
    // within 50 to 150 only if the text is shrunk.
    DrawItem longText = Label("1234567890123", {100, 100}, {100, 60}, 60);
    Render({longText});
    b = Ink();
    EXPECT_GE(b.left, 50);
    EXPECT_LE(b.right, 150);
    EXPECT_GT(b.right - b.left, 80);  // shrunk to the width, not further

    // At full size the centred text runs over both sides, so its ink starts well left of the
    // rectangle's edge at 50.
    longText.fitWidth = false;
    Render({longText});
    b = Ink();
    EXPECT_LT(b.left, 20);
}

TEST_F(RendererTest, TextAlignsLeftAndRightAndScalesWithItsView) {
    DrawItem left = Label("Ab", {100, 150}, {160, 60}, 40);
    // The rectangle spans x 20 to 180. The tolerance of 3 px takes up the small gap a glyph has
    // beside its ink.
    left.alignment = TextAlign::Left;
    Render({left});
    EXPECT_NEAR(Ink().left, 20, 3);
    DrawItem right = left;
    right.alignment = TextAlign::Right;
    Render({right});
    EXPECT_NEAR(Ink().right, 180, 3);

    DrawItem scaled = Label("8", {0, 0}, {50, 50}, 30);
    // Size 30 under a scale of 2 has to look like size 60, with capitals about 44 px high.
    scaled.transform = Affine2::Translation({100, 100}) * Affine2::Scaling({2, 2});
    Render({scaled});
    Box b = Ink();
    EXPECT_NEAR(b.top - b.bottom, 60 * 0.73, 4);
}

TEST_F(RendererTest, IconsDrawInsideTheirRectangle) {
    DrawItem icon = Shape(IconSprite(icons::kUndo), {100, 100}, {80, 60}, Color::Black());
    Render({icon});
    Box b = Ink();
    ASSERT_FALSE(b.empty());
    // The rectangle covers x 60 to 140 and y 70 to 130; the bounds allow one more pixel for a soft
    // edge.
    EXPECT_GE(b.left, 59);
    EXPECT_LE(b.right, 141);
    EXPECT_GE(b.bottom, 69);
    EXPECT_LE(b.top, 131);
    // As large as fits: it touches the rectangle's top and bottom or its sides.
    EXPECT_TRUE(b.top - b.bottom >= 56 || b.right - b.left >= 76);

    // An icon can also be drawn as text: IconText gives the character and the font name selects
    // the icon face.
    DrawItem glyph = Label(IconText(icons::kStar), {100, 100}, {100, 100}, 60);
    glyph.font = "icons";
    Render({glyph});
    b = Ink();
    ASSERT_FALSE(b.empty());
    EXPECT_NEAR((b.top + b.bottom) / 2.0, 100, 3);
}

TEST(IconNames, EveryNamedGlyphIsInTheIconFont) {
    ASSERT_EQ(TTF_Init(), 0);
    TTF_Font* font = TTF_OpenFont(TestFonts().icons.c_str(), 32);
    ASSERT_NE(font, nullptr);
    using namespace icons;
    // Kept by hand: a glyph name that is not listed here is not checked against the font.
    const uint32_t all[] = {kUndo, kRestart, kRefresh, kVolumeUp, kVolumeOff, kPaintBrush, kStar, kTrophy,
                            kChevronLeft, kChevronRight, kAngleLeft, kAngleRight, kClose, kCheck, kLock, kUnlock,
                            kPlay, kPlayCircle, kVideo, kFilm, kBomb, kMagic, kTrash, kEraser, kArrowsH, kArrowsV,
                            kHandPointer, kGamepad, kCog, kGrid, kGridLarge, kShoppingCart, kGift, kHeart, kBolt,
                            kHourglass, kHome, kQuestion, kInfo, kPlus, kMinus, kArrowUp, kArrowDown, kArrowLeft,
                            kArrowRight, kCircle, kCircleOutline, kSquare, kDiamond, kCrosshairs, kBan, kMoney, kTint};
    for (uint32_t cp : all) EXPECT_TRUE(TTF_GlyphIsProvided32(font, cp)) << std::hex << cp;
    TTF_CloseFont(font);
    TTF_Quit();
}

TEST(IconNames, SpriteNamesReadBack) {
    uint32_t cp = 0;
    EXPECT_EQ(IconSprite(0xf0e2), "icon:f0e2");
    EXPECT_TRUE(ParseIconSprite("icon:F0E2", cp));
    EXPECT_EQ(cp, 0xf0e2u);
    // In order: no digits, not hexadecimal, a trailing space, seven digits, zero, no prefix, and
    // one past the last Unicode code point, 0x10FFFF.
    for (const char* bad : {"icon:", "icon:xyz", "icon:f0e2 ", "icon:1234567", "icon:0", "circle", "icon:110000"})
        EXPECT_FALSE(ParseIconSprite(bad, cp)) << bad;
    EXPECT_EQ(IconText(0xf0e2), "\xEF\x83\xA2");
}

TEST(TextLadder, RoundsUpInSmallSteps) {
    EXPECT_EQ(TextLadderSize(10.2f), 11);
    EXPECT_EQ(TextLadderSize(24), 24);
    // Steps of 1.3 percent are finer than the 5 percent allowed between sizes. At 25 the result
    // may be at most 27, at 800 at most 841.
    for (float p = 25; p < 900; p *= 1.013f) {
        int s = TextLadderSize(p);
        EXPECT_GE(s, p - 1e-3f);
        EXPECT_LE(s, p * 1.05f + 1);
    }
}

}  // namespace
}  // namespace septet
