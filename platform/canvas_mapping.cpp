/*
 * Works out the scale and offset for the canvas conversions, falling back to scale 1 when a side
 * is not positive.
 */
#include "platform/canvas_mapping.h"

#include <algorithm>

namespace septet {

CanvasMapping CanvasMapping::Fit(Vec2 canvasSize, Vec2 outputSize) {
    CanvasMapping m;
    m.canvasSize = canvasSize;
    m.outputSize = outputSize;
    if (canvasSize.x <= 0 || canvasSize.y <= 0 || outputSize.x <= 0 || outputSize.y <= 0) {
        m.scale = 1;
        return m;
    }
    m.scale = std::min(outputSize.x / canvasSize.x, outputSize.y / canvasSize.y);
    // A 1080×1920 canvas on a 2160×1920 surface gets offset (540, 0).
    m.offset = {(outputSize.x - canvasSize.x * m.scale) / 2, (outputSize.y - canvasSize.y * m.scale) / 2};
    return m;
}

}  // namespace septet
