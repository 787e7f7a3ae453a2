// The sprite names an Image can carry, how the backends draw them, and the icon glyphs.
//
// Every sprite fills the view's rectangle, in the Image's colour, through the view's full transform
// (scale and rotation included):
//   "" or "rect"  a rectangle; cornerRadius (reference pixels, clamped to half the shorter side)
//                 rounds its corners.
//   "circle"      the ellipse inscribed in the rectangle (a circle when the rectangle is square).
//   "ring"        that ellipse with a hole; ringThickness is the ring's width as a fraction of the
//                 radius (0.2 draws a thin ring, 1 a full disc).
//   "frame"       the rectangle's outline, ringThickness reference pixels wide, its outer corners
//                 rounded by cornerRadius (the inner ones follow, less the width).
//   "coin"        a coin face: a rim a little darker than the colour, the face, and an embossed inner
//                 ring. Give it a gold colour.
//   "shadow"      a soft shadow: full colour inside, fading to nothing at the rectangle's edge over
//                 a band of cornerRadius reference pixels (10 % of the shorter side when 0). Make the
//                 rectangle larger than the card that casts it by about that band.
//   "icon:<hex>"  an icon font glyph (Font Awesome 4.7), given by its code point in hexadecimal,
//                 e.g. "icon:f0e2"; drawn centred, as large as fits the rectangle. Use IconSprite
//                 with the names below rather than writing the code by hand.
// fillAmount (0..1) cuts every shape but the icons at that fraction of its width, from the left. An
// unknown sprite name draws a plain rectangle.
//
// Text with font "icons" draws glyphs of the same font; IconText gives the string for a glyph.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

namespace septet {

namespace icons {
// Code points of the icon font for the glyphs the games use.
inline constexpr uint32_t kUndo = 0xf0e2;
inline constexpr uint32_t kRestart = 0xf01e;  // rotate-right
inline constexpr uint32_t kRefresh = 0xf021;
inline constexpr uint32_t kVolumeUp = 0xf028;
inline constexpr uint32_t kVolumeOff = 0xf026;
inline constexpr uint32_t kPaintBrush = 0xf1fc;
inline constexpr uint32_t kStar = 0xf005;
inline constexpr uint32_t kTrophy = 0xf091;
inline constexpr uint32_t kChevronLeft = 0xf053;
inline constexpr uint32_t kChevronRight = 0xf054;
inline constexpr uint32_t kAngleLeft = 0xf104;
inline constexpr uint32_t kAngleRight = 0xf105;
inline constexpr uint32_t kClose = 0xf00d;
inline constexpr uint32_t kCheck = 0xf00c;
inline constexpr uint32_t kLock = 0xf023;
inline constexpr uint32_t kUnlock = 0xf09c;
inline constexpr uint32_t kPlay = 0xf04b;
inline constexpr uint32_t kPlayCircle = 0xf144;
inline constexpr uint32_t kVideo = 0xf03d;
inline constexpr uint32_t kFilm = 0xf008;
inline constexpr uint32_t kBomb = 0xf1e2;
inline constexpr uint32_t kMagic = 0xf0d0;
inline constexpr uint32_t kTrash = 0xf1f8;
inline constexpr uint32_t kEraser = 0xf12d;
inline constexpr uint32_t kArrowsH = 0xf07e;
inline constexpr uint32_t kArrowsV = 0xf07d;
inline constexpr uint32_t kHandPointer = 0xf25a;
inline constexpr uint32_t kGamepad = 0xf11b;
inline constexpr uint32_t kCog = 0xf013;
inline constexpr uint32_t kGrid = 0xf00a;
inline constexpr uint32_t kGridLarge = 0xf009;
inline constexpr uint32_t kShoppingCart = 0xf07a;
inline constexpr uint32_t kGift = 0xf06b;
inline constexpr uint32_t kHeart = 0xf004;
inline constexpr uint32_t kBolt = 0xf0e7;
inline constexpr uint32_t kHourglass = 0xf254;
inline constexpr uint32_t kHome = 0xf015;
inline constexpr uint32_t kQuestion = 0xf128;
inline constexpr uint32_t kInfo = 0xf129;
inline constexpr uint32_t kPlus = 0xf067;
inline constexpr uint32_t kMinus = 0xf068;
inline constexpr uint32_t kArrowUp = 0xf062;
inline constexpr uint32_t kArrowDown = 0xf063;
inline constexpr uint32_t kArrowLeft = 0xf060;
inline constexpr uint32_t kArrowRight = 0xf061;
inline constexpr uint32_t kCircle = 0xf111;
inline constexpr uint32_t kCircleOutline = 0xf10c;
inline constexpr uint32_t kSquare = 0xf0c8;
inline constexpr uint32_t kDiamond = 0xf219;
inline constexpr uint32_t kCrosshairs = 0xf05b;
inline constexpr uint32_t kBan = 0xf05e;
inline constexpr uint32_t kMoney = 0xf0d6;
inline constexpr uint32_t kTint = 0xf043;
}  // namespace icons

// "icon:f0e2" for an Image's sprite.
inline std::string IconSprite(uint32_t codePoint) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "icon:%x", (unsigned)codePoint);
    return buffer;
}

// The glyph as UTF-8, for a Text whose font is "icons".
inline std::string IconText(uint32_t codePoint) {
    std::string out;
    if (codePoint < 0x80) {
        out += (char)codePoint;
    } else if (codePoint < 0x800) {
        out += (char)(0xC0 | (codePoint >> 6));
        out += (char)(0x80 | (codePoint & 0x3F));
    } else if (codePoint < 0x10000) {
        out += (char)(0xE0 | (codePoint >> 12));
        out += (char)(0x80 | ((codePoint >> 6) & 0x3F));
        out += (char)(0x80 | (codePoint & 0x3F));
    } else {
        out += (char)(0xF0 | (codePoint >> 18));
        out += (char)(0x80 | ((codePoint >> 12) & 0x3F));
        out += (char)(0x80 | ((codePoint >> 6) & 0x3F));
        out += (char)(0x80 | (codePoint & 0x3F));
    }
    return out;
}

// Reads the code point of an "icon:<hex>" sprite; false for any other name.
inline bool ParseIconSprite(const std::string& sprite, uint32_t& codePoint) {
    static const char kPrefix[] = "icon:";
    if (sprite.compare(0, sizeof kPrefix - 1, kPrefix) != 0) return false;
    size_t digits = sprite.size() - (sizeof kPrefix - 1);
    if (digits < 1 || digits > 6) return false;
    uint32_t value = 0;
    for (size_t i = sizeof kPrefix - 1; i < sprite.size(); ++i) {
        char c = sprite[i];
        int d;
        if (c >= '0' && c <= '9') d = c - '0';
        else if (c >= 'a' && c <= 'f') d = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F') d = c - 'A' + 10;
        else return false;
        value = value * 16 + (uint32_t)d;
    }
    if (value == 0 || value > 0x10FFFF) return false;
    codePoint = value;
    return true;
}

}  // namespace septet
