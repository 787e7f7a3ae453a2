// Flattens a draw list into what the page's canvas bridge reads: one fixed-size record of floats per
// item, its transform already composed with the canvas's place on the surface, and the texts in one
// UTF-8 buffer. Items that would draw nothing are left out here, so the page does no work for them.
#pragma once

#include <string>
#include <vector>

#include "platform/canvas_mapping.h"
#include "platform/world.h"

namespace septet {

class PackedDrawList {
public:
    // What a record draws; the bridge's script reads the same numbers.
    enum Shape { kRect = 0, kCircle = 1, kRing = 2, kCoin = 3, kShadow = 4, kIcon = 5, kText = 6, kFrame = 7 };
    enum Face { kSans = 0, kSansBold = 1, kIcons = 2 };
    // Offsets inside a record.
    enum Field {
        kShape = 0,
        kTransform = 1,  // a, b, c, d, tx, ty: local to device pixels
        kRectField = 7,  // x, y, width, height in local units
        kColor = 11,     // r, g, b, a in 0..1
        kCornerRadius = 15,
        kRingThickness = 16,
        kFillAmount = 17,
        kFontSize = 18,
        kAlignment = 19,  // 0 left, 1 centre, 2 right
        kFace = 20,
        kFitWidth = 21,
        kTextStart = 22,   // byte offset in the text buffer; the code point for kIcon
        kTextLength = 23,  // bytes
        kStride = 24
    };

    void Pack(const DrawList& list, const CanvasMapping& mapping);

    const std::vector<float>& records() const { return records_; }
    const std::string& text() const { return text_; }
    int count() const { return (int)(records_.size() / kStride); }
    // The faces the records draw with, one bit (1 << Face) each: the page draws the list once these
    // have loaded.
    int faces() const { return faces_; }

private:
    std::vector<float> records_;
    std::string text_;
    int faces_ = 0;
};

}  // namespace septet
