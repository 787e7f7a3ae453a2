/*
 * Tests the colour, rounding, transform and saturating integer helpers with tables of inputs and
 * expected results. Most cases sit on an edge: a tie, the end of the int range, a string of nearly
 * the right form, a matrix without an inverse. Functions that return success through a bool are
 * also checked for leaving their output untouched when they fail.
 */
#include "platform/math.h"
#include "platform/checked_math.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <climits>

namespace septet {
namespace {

// The leading # is optional, digits may be of either case, and six digits imply an alpha of 255.
TEST(ColorHex, ParsesTheAcceptedForms) {
    struct Case {
        const char* text;
        int r, g, b, a;
    };
    const Case cases[] = {
        {"#FF0000", 255, 0, 0, 255},
        {"00ff00", 0, 255, 0, 255},
        {"#0000FF80", 0, 0, 255, 128},
        {"#aBcDeF", 171, 205, 239, 255},
        {"12345678", 0x12, 0x34, 0x56, 0x78},
        {"#00000000", 0, 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        Color color;
        ASSERT_TRUE(Color::TryParseHex(c.text, color));
        EXPECT_EQ(color, Color(c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f));
    }
}

TEST(ColorHex, RejectsEverythingElseAndLeavesTheOutputAlone) {
    // Several of these have an accepted length and fail only on a character. "0x00FF00" is eight
    // long like RRGGBBAA, and the last entry is six bytes, none of them a hex digit. The sign and
    // space cases would slip through a parser built on strtol, which accepts both.
    const char* bad[] = {"",         "#",         "#FFF",      "#FFFF",     "#FFFFF",   "#FFFFFFF",
                         "#FFFFFFFFF", "##FFFFFF", "#GG0000",   "#FF 000",   " #FF0000", "#FF0000 ",
                         "0x00FF00", "#-FF0000",  "#+1234567", "FF00000G",  "\xC3\xA9\xC3\xA9\xC3\xA9"};
    for (const char* text : bad) {
        SCOPED_TRACE(text);
        Color color(0.25f, 0.5f, 0.75f, 1);
        EXPECT_FALSE(Color::TryParseHex(text, color));
        EXPECT_EQ(color, Color(0.25f, 0.5f, 0.75f, 1));
    }
    // The escape takes three of the zeros as one NUL, and the ninth byte is the literal's own
    // terminator. The length therefore fits #RRGGBBAA, and the text must be refused for the NULs
    // inside it.
    Color color = Color::Clear();
    EXPECT_FALSE(Color::TryParseHex(std::string("#FF\0000000", 9), color));
}

TEST(ColorHex, WritesUpperCaseWithRoundedChannels) {
    EXPECT_EQ(Color(1, 0, 0, 1).ToHex(), "#FF0000FF");
    EXPECT_EQ(Color(171 / 255.0f, 205 / 255.0f, 239 / 255.0f, 0).ToHex(), "#ABCDEF00");
    // 0.5 * 255 = 127.5 rounds up; 0.498 * 255 = 126.99 rounds to 127.
    EXPECT_EQ(Color(0.5f, 0.498f, 0.002f, 1).ToHex(), "#807F01FF");
    // Out-of-range channels are written as their nearest valid byte.
    EXPECT_EQ(Color(-0.5f, 2.0f, 0, 1).ToHex(), "#00FF00FF");

    // Reading divides each byte by 255 and writing multiplies it back, so rounding must recover
    // the exact byte.
    for (const char* text : {"#12345678", "#ABCDEF01", "#00FF7FFF"}) {
        Color color;
        ASSERT_TRUE(Color::TryParseHex(text, color));
        EXPECT_EQ(color.ToHex(), text);
    }
}

TEST(ColorContrast, FollowsTheWcagFormulas) {
    EXPECT_NEAR(Color::Black().RelativeLuminance(), 0.0f, 1e-7);
    EXPECT_NEAR(Color::White().RelativeLuminance(), 1.0f, 1e-6);
    // The ratio is (lighter + 0.05) / (darker + 0.05), here 1.05 / 0.05 = 21. Swapping the
    // arguments must give the same result, so the function has to find the lighter one itself.
    EXPECT_NEAR(Color::ContrastRatio(Color::Black(), Color::White()), 21.0f, 1e-4);
    EXPECT_NEAR(Color::ContrastRatio(Color::White(), Color::Black()), 21.0f, 1e-4);
    EXPECT_NEAR(Color::ContrastRatio(Color(0.3f, 0.6f, 0.9f), Color(0.3f, 0.6f, 0.9f)), 1.0f, 1e-6);

    // Pure primaries weigh by the luminance coefficients.
    EXPECT_NEAR(Color(1, 0, 0).RelativeLuminance(), 0.2126f, 1e-6);
    EXPECT_NEAR(Color(0, 1, 0).RelativeLuminance(), 0.7152f, 1e-6);
    // #777777 is linearised, not taken as 0.467: its contrast on white is about 4.48.
    Color grey;
    ASSERT_TRUE(Color::TryParseHex("#777777", grey));
    EXPECT_NEAR(grey.RelativeLuminance(), 0.18447f, 1e-4);
    EXPECT_NEAR(Color::ContrastRatio(grey, Color::White()), 4.478f, 1e-3);
    // Below the linear-segment threshold the curve is a plain division.
    EXPECT_NEAR(Color(0.04f, 0.04f, 0.04f).RelativeLuminance(), 0.04f / 12.92f, 1e-7);
    // Alpha does not count.
    EXPECT_EQ(Color(0.2f, 0.4f, 0.6f, 0).RelativeLuminance(), Color(0.2f, 0.4f, 0.6f, 1).RelativeLuminance());
}

TEST(RoundToEven, RoundsHalvesToTheEvenNeighbour) {
    struct Case {
        float v;
        int expected;
    };
    // 0.49999997 is the largest float below one half: adding 0.5 and flooring in float would give
    // 1. At 8388609, just above 2^23, floats have no fraction left, and the same addition would
    // land on 8388610.
    const Case cases[] = {
        {0.5f, 0},   {1.5f, 2},    {2.5f, 2},   {3.5f, 4},    {-0.5f, 0},   {-1.5f, -2}, {-2.5f, -2},
        {0.49999997f, 0}, {0.50000006f, 1}, {2.4f, 2}, {2.6f, 3}, {-2.6f, -3}, {0.0f, 0}, {-0.0f, 0},
        {7.0f, 7},   {-7.0f, -7},  {8388609.0f, 8388609},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.v);
        EXPECT_EQ(RoundToEven(c.v), c.expected);
    }
}

// Converting a float outside the int range is undefined in C++, so the limits must be applied
// before the cast.
TEST(RoundToEven, SaturatesOutsideTheIntRange) {
    EXPECT_EQ(RoundToEven(1e20f), INT_MAX);
    EXPECT_EQ(RoundToEven(-1e20f), INT_MIN);
    EXPECT_EQ(RoundToEven(FLT_MAX), INT_MAX);
}

// Zero and negative values give 1, the smallest power. 12 lies midway between 8 and 16 and goes
// down to 8, while 13 goes up. INT_MAX is nearer to 2^31, but that does not fit an int, so 2^30 is
// the largest result.
TEST(ClosestPowerOfTwo, PicksTheNearestAndTheLowerOnATie) {
    struct Case {
        int value;
        int expected;
    };
    const Case cases[] = {
        {-5, 1}, {0, 1},  {1, 1},   {2, 2},   {3, 2},   {4, 4},   {5, 4},   {6, 4},    {7, 8},
        {8, 8},  {9, 8},  {10, 8},  {11, 8},  {12, 8},  {13, 16}, {24, 16}, {25, 32},  {1000, 1024},
        {1536, 1024}, {1537, 2048}, {1 << 30, 1 << 30}, {INT_MAX, 1 << 30},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(ClosestPowerOfTwo(c.value), c.expected);
    }
}

void ExpectNear(Vec2 actual, Vec2 expected, float tolerance = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
}

// Quarter turns are checked with a tolerance of 0. The cosine of a rounded pi/2 is not exactly
// zero, so these angles need exact values. 450 degrees must reduce to 90 to pass as well.
TEST(Affine2, RotatesCounterClockwiseWithYUp) {
    ExpectNear(Affine2::Rotation(90).Apply({1, 0}), {0, 1}, 0);
    ExpectNear(Affine2::Rotation(-90).Apply({1, 0}), {0, -1}, 0);
    ExpectNear(Affine2::Rotation(180).Apply({1, 2}), {-1, -2}, 0);
    ExpectNear(Affine2::Rotation(450).Apply({0, 1}), {-1, 0}, 0);
    ExpectNear(Affine2::Rotation(45).Apply({1, 0}), {0.70710678f, 0.70710678f});
    EXPECT_EQ(Affine2::Rotation(0), Affine2{});
}

TEST(Affine2, InverseUndoesARotatedScaledMovedTransform) {
    Affine2 t = Affine2::Translation({12.5f, -3}) * Affine2::Rotation(30) * Affine2::Scaling({2, 0.5f});
    Affine2 inverse;
    ASSERT_TRUE(t.TryInverse(inverse));
    // Applies the two in both orders, with points on and off the axes and one far out, where an
    // error in the scale would grow.
    for (Vec2 p : {Vec2{0, 0}, Vec2{1, 0}, Vec2{-3.5f, 7}, Vec2{100, -40}}) {
        ExpectNear(inverse.Apply(t.Apply(p)), p);
        ExpectNear(t.Apply(inverse.Apply(p)), p);
    }
    Affine2 identity = t * inverse;
    EXPECT_NEAR(identity.a, 1, 1e-6);
    EXPECT_NEAR(identity.b, 0, 1e-6);
    EXPECT_NEAR(identity.c, 0, 1e-6);
    EXPECT_NEAR(identity.d, 1, 1e-6);
    // The translation gets a wider tolerance because it sums products with offsets as large as
    // 12.5, where float rounding is coarser.
    EXPECT_NEAR(identity.tx, 0, 1e-5);
    EXPECT_NEAR(identity.ty, 0, 1e-5);
}

TEST(Affine2, SingularTransformHasNoInverse) {
    // The third has the determinant 1 * 4 - 2 * 2 = 0 without any zero in its columns. The last
    // has a determinant other than zero, but 1 / 1e-39 exceeds the largest float, about 3.4e38, so
    // it counts as singular too.
    const Affine2 singular[] = {
        Affine2::Scaling({0, 0}),
        Affine2::Translation({5, 5}) * Affine2::Scaling({0, 3}),
        Affine2{1, 2, 2, 4, 0, 0},  // columns in line
        Affine2::Scaling({1e-39f, 1}),  // the inverse would overflow float
    };
    for (const Affine2& t : singular) {
        Affine2 out = Affine2::Translation({9, 9});
        EXPECT_FALSE(t.TryInverse(out));
        EXPECT_EQ(out, Affine2::Translation({9, 9}));
    }
}

// Overflow of a signed int is undefined in C++, so the helpers must detect it without first
// computing the wrapped result in int.
TEST(CheckedMath, ResultsStopAtTheEndsOfInt) {
    struct Case {
        int a, b, sum, product;
    };
    // INT_MAX - 5 + 5 reaches the end exactly, without overflow. INT_MIN * -1 is 2^31, one more
    // than INT_MAX, and stops there. Products of unlike signs stop at INT_MIN instead, as -(2^30)
    // * 4 does.
    const Case cases[] = {
        {3, 4, 7, 12},
        {INT_MAX, 1, INT_MAX, INT_MAX},
        {INT_MAX - 5, 5, INT_MAX, INT_MAX},
        {1 << 30, 4, (1 << 30) + 4, INT_MAX},
        {INT_MIN, -1, INT_MIN, INT_MAX},
        {-(1 << 30), 4, -(1 << 30) + 4, INT_MIN},
        {INT_MIN, INT_MAX, -1, INT_MIN},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SaturatingAdd(c.a, c.b), c.sum) << c.a << " + " << c.b;
        EXPECT_EQ(SaturatingMul(c.a, c.b), c.product) << c.a << " * " << c.b;
    }
}

}  // namespace
}  // namespace septet
