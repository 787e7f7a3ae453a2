/*
 * Turns a draw list into flat float records plus one shared text buffer, in list order. Pack
 * composes each item's transform with the canvas mapping, drops items that cannot show, picks a
 * shape through ShapeOf and notes which faces the kept records need. Each call starts afresh, so
 * what the accessors returned earlier is overwritten.
 */
#include "backends/web/draw_packer.h"

#include <algorithm>
#include <cmath>

#include "platform/sprites.h"

namespace septet {

namespace {

// The kind is tested first, so a text item stays text whatever its sprite says.
PackedDrawList::Shape ShapeOf(const DrawItem& item, uint32_t& codePoint) {
    if (item.kind == DrawItem::Kind::Text) return PackedDrawList::kText;
    if (ParseIconSprite(item.sprite, codePoint)) return PackedDrawList::kIcon;
    if (item.sprite == "circle") return PackedDrawList::kCircle;
    if (item.sprite == "ring") return PackedDrawList::kRing;
    if (item.sprite == "frame") return PackedDrawList::kFrame;
    if (item.sprite == "coin") return PackedDrawList::kCoin;
    if (item.sprite == "shadow") return PackedDrawList::kShadow;
    // "", "rect" and any name the backends do not know draw a rectangle.
    return PackedDrawList::kRect;
}

}  // namespace

void PackedDrawList::Pack(const DrawList& list, const CanvasMapping& mapping) {
    records_.clear();
    text_.clear();
    faces_ = 0;
    records_.reserve(list.items.size() * kStride);
    Affine2 canvasToOutput = mapping.CanvasToOutputTransform();
    for (const DrawItem& item : list.items) {
        if (!(item.color.a > 0)) continue;
        Affine2 m = canvasToOutput * item.transform;
        // The negated comparison drops NaN too, and fabs keeps mirrored transforms. A scale of
        // 1e-5 on both axes gives about 1e-10 and is skipped.
        if (!(std::fabs(m.Determinant()) >= 1e-9f)) continue;
        uint32_t codePoint = 0;
        Shape shape = ShapeOf(item, codePoint);
        if (shape == kText) {
            if (item.text.empty() || !(item.fontSize > 0)) continue;
        } else if (!(item.rect.width > 0) || !(item.rect.height > 0) || !(item.fillAmount > 0)) {
            continue;
        }
        float textStart = 0, textLength = 0;
        if (shape == kText) {
            // The start is taken before appending: with 5 bytes already stored, "Play" gets start
            // 5 and length 4.
            textStart = (float)text_.size();
            textLength = (float)item.text.size();
            text_ += item.text;
        } else if (shape == kIcon) {
            textStart = (float)codePoint;
        }
        Face face = item.font == "icons" ? kIcons : item.bold ? kSansBold : kSans;
        float alignment = item.alignment == TextAlign::Left ? 0.0f : item.alignment == TextAlign::Right ? 2.0f : 1.0f;
        // The values must stand in the order of the Field offsets, since a reader finds them by
        // position alone.
        const float record[kStride] = {(float)shape,
                                       m.a, m.b, m.c, m.d, m.tx, m.ty,
                                       item.rect.x, item.rect.y, item.rect.width, item.rect.height,
                                       item.color.r, item.color.g, item.color.b, item.color.a,
                                       item.cornerRadius,
                                       item.ringThickness,
                                       std::min(item.fillAmount, 1.0f),
                                       item.fontSize,
                                       alignment,
                                       (float)face,
                                       item.fitWidth ? 1.0f : 0.0f,
                                       textStart,
                                       textLength};
        records_.insert(records_.end(), record, record + kStride);
        // Bold text and an icon together give 2 | 4 = 6; the other shapes need no face.
        if (shape == kText) faces_ |= 1 << face;
        else if (shape == kIcon) faces_ |= 1 << kIcons;
    }
}

}  // namespace septet
