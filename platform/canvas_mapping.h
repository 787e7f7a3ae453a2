// Where the reference canvas sits in a drawing surface, and the one place where points change between
// the canvas (reference pixels, origin at the lower left, y up) and the surface or window (pixels,
// origin at the top left, y down).
#pragma once

#include "platform/math.h"

namespace septet {

struct CanvasMapping {
    Vec2 canvasSize{1080, 1920};
    Vec2 outputSize{1080, 1920};  // drawing surface, in pixels
    float scale = 1;              // surface pixels per reference pixel
    Vec2 offset;                  // the canvas's top-left corner on the surface

    // The canvas scaled to fit inside the surface (the smaller of the two ratios), centred.
    static CanvasMapping Fit(Vec2 canvasSize, Vec2 outputSize);

    Vec2 CanvasToOutput(Vec2 canvas) const {
        return {offset.x + canvas.x * scale, offset.y + (canvasSize.y - canvas.y) * scale};
    }
    Vec2 OutputToCanvas(Vec2 output) const {
        return {(output.x - offset.x) / scale, canvasSize.y - (output.y - offset.y) / scale};
    }
    // The affine map from canvas to surface, to compose with a draw item's transform.
    Affine2 CanvasToOutputTransform() const {
        return {scale, 0, 0, -scale, offset.x, offset.y + canvasSize.y * scale};
    }
    // Window points (CSS pixels on a page) can differ from surface pixels on high-density displays;
    // windowSize is the surface's size in them.
    Vec2 WindowToCanvas(Vec2 window, Vec2 windowSize) const {
        return OutputToCanvas(Vec2::Scale(window, OutputPerWindowPoint(windowSize)));
    }
    Vec2 CanvasToWindow(Vec2 canvas, Vec2 windowSize) const {
        Vec2 ratio = OutputPerWindowPoint(windowSize);
        Vec2 output = CanvasToOutput(canvas);
        return {output.x / ratio.x, output.y / ratio.y};
    }
    Vec2 OutputPerWindowPoint(Vec2 windowSize) const {
        return {windowSize.x > 0 ? outputSize.x / windowSize.x : 1, windowSize.y > 0 ? outputSize.y / windowSize.y : 1};
    }
    // Touch positions arrive as fractions of the window.
    Vec2 NormalizedToCanvas(Vec2 fraction) const { return OutputToCanvas(Vec2::Scale(fraction, outputSize)); }
};

// Script and dump coordinates are reference pixels with the origin at the top left.
inline Vec2 TopLeftToCanvas(Vec2 topLeft, Vec2 canvasSize) { return {topLeft.x, canvasSize.y - topLeft.y}; }
inline Vec2 CanvasToTopLeft(Vec2 canvas, Vec2 canvasSize) { return {canvas.x, canvasSize.y - canvas.y}; }

}  // namespace septet
