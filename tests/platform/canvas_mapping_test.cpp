#include "platform/canvas_mapping.h"

#include <gtest/gtest.h>

namespace septet {
namespace {

constexpr Vec2 kCanvas{1080, 1920};

void ExpectNear(Vec2 actual, Vec2 expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3f);
    EXPECT_NEAR(actual.y, expected.y, 1e-3f);
}

TEST(CanvasMapping, FitsTheSmallerRatioAndCentresTheRest) {
    struct Case {
        Vec2 output;
        float scale;
        Vec2 offset;
    };
    const Case cases[] = {
        {{1080, 1920}, 1, {0, 0}},
        {{2160, 1920}, 1, {540, 0}},       // wide window: bars left and right
        {{540, 1920}, 0.5f, {0, 480}},     // narrow window: bars above and below
        {{2160, 3840}, 2, {0, 0}},         // high-density output
        {{1920, 1080}, 0.5625f, {656.25f, 0}},
    };
    for (const Case& c : cases) {
        CanvasMapping m = CanvasMapping::Fit(kCanvas, c.output);
        EXPECT_FLOAT_EQ(m.scale, c.scale) << c.output.x << "x" << c.output.y;
        ExpectNear(m.offset, c.offset);
    }
}

TEST(CanvasMapping, FlipsTheVerticalAxisBothWays) {
    CanvasMapping m = CanvasMapping::Fit(kCanvas, {2160, 1920});
    // The canvas's lower-left corner is at the bottom of the output, its top right at the top.
    ExpectNear(m.CanvasToOutput({0, 0}), {540, 1920});
    ExpectNear(m.CanvasToOutput({1080, 1920}), {1620, 0});
    for (Vec2 p : {Vec2{0, 0}, Vec2{17.5f, 1900}, Vec2{1080, 3}, Vec2{540, 960}}) {
        ExpectNear(m.OutputToCanvas(m.CanvasToOutput(p)), p);
        ExpectNear(m.CanvasToOutputTransform().Apply(p), m.CanvasToOutput(p));
    }
}

TEST(CanvasMapping, WindowPointsAndTouchFractionsLandOnTheCanvas) {
    // Output pixels twice the window's points, as on a high-density display.
    CanvasMapping m = CanvasMapping::Fit(kCanvas, {1080, 1920});
    ExpectNear(m.WindowToCanvas({270, 480}, {540, 960}), {540, 960});
    ExpectNear(m.WindowToCanvas({0, 0}, {540, 960}), {0, 1920});
    ExpectNear(m.NormalizedToCanvas({0.5f, 0.25f}), {540, 1440});
    ExpectNear(m.NormalizedToCanvas({0, 1}), {0, 0});
}

TEST(CanvasMapping, ScriptCoordinatesCountFromTheTop) {
    ExpectNear(TopLeftToCanvas({100, 200}, kCanvas), {100, 1720});
    ExpectNear(CanvasToTopLeft({100, 1720}, kCanvas), {100, 200});
}

}  // namespace
}  // namespace septet
