// Where the reference canvas sits in the page's drawing surface, and the one place where points change
// between the canvas (reference pixels, origin at the lower left, y up) and the page (origin at the top
// left, y down).
#pragma once

#include <algorithm>

#include "platform/math.h"

namespace septet {

struct CanvasFit {
    Vec2 canvasSize{1080, 1920};
    Vec2 outputSize{1080, 1920};  // the drawing surface, in device pixels
    Vec2 cssSize{1080, 1920};     // the same surface in CSS pixels, where pointer events are reported
    float scale = 1;              // device pixels per reference pixel
    Vec2 offset;                  // the canvas's top-left corner on the surface, device pixels

    // The canvas scaled to fit inside the surface (the smaller of the two ratios) and centred; the
    // bands left over are letterbox.
    static CanvasFit Fit(Vec2 canvasSize, Vec2 outputSize, Vec2 cssSize) {
        CanvasFit f;
        f.canvasSize = canvasSize;
        f.outputSize = outputSize;
        f.cssSize = cssSize;
        if (canvasSize.x <= 0 || canvasSize.y <= 0 || outputSize.x <= 0 || outputSize.y <= 0) return f;
        f.scale = std::min(outputSize.x / canvasSize.x, outputSize.y / canvasSize.y);
        f.offset = {(outputSize.x - canvasSize.x * f.scale) / 2, (outputSize.y - canvasSize.y * f.scale) / 2};
        return f;
    }

    // Canvas to device pixels, to compose with a draw item's transform.
    Affine2 CanvasToOutput() const { return {scale, 0, 0, -scale, offset.x, offset.y + canvasSize.y * scale}; }

    Vec2 DevicePerCss() const {
        return {cssSize.x > 0 ? outputSize.x / cssSize.x : 1, cssSize.y > 0 ? outputSize.y / cssSize.y : 1};
    }
    Vec2 CssToCanvas(Vec2 css) const {
        Vec2 device = Vec2::Scale(css, DevicePerCss());
        return {(device.x - offset.x) / scale, canvasSize.y - (device.y - offset.y) / scale};
    }
    Vec2 CanvasToCss(Vec2 canvas) const {
        Vec2 ratio = DevicePerCss();
        Vec2 device{offset.x + canvas.x * scale, offset.y + (canvasSize.y - canvas.y) * scale};
        return {device.x / ratio.x, device.y / ratio.y};
    }
};

}  // namespace septet
