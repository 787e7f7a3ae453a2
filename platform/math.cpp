#include "platform/math.h"

#include <algorithm>
#include <climits>
#include <cstdio>

namespace septet {

namespace {

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// A channel as a byte; NaN counts as 0 so that a broken colour still prints as valid hex.
int ChannelByte(float v) {
    if (!(v > 0)) return 0;
    if (v >= 1) return 255;
    return int(std::lround(double(v) * 255.0));
}

// sRGB transfer function undone, as the WCAG 2 luminance formula asks.
double Linearise(float channel) {
    double c = std::clamp(double(channel), 0.0, 1.0);
    if (!(c == c)) c = 0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

}  // namespace

bool Color::TryParseHex(const std::string& text, Color& out) {
    size_t start = !text.empty() && text[0] == '#' ? 1 : 0;
    size_t digits = text.size() - start;
    if (digits != 6 && digits != 8) return false;
    int bytes[4] = {0, 0, 0, 255};
    for (size_t i = 0; i < digits / 2; ++i) {
        int hi = HexDigit(text[start + 2 * i]);
        int lo = HexDigit(text[start + 2 * i + 1]);
        if (hi < 0 || lo < 0) return false;
        bytes[i] = hi * 16 + lo;
    }
    out = Color(bytes[0] / 255.0f, bytes[1] / 255.0f, bytes[2] / 255.0f, bytes[3] / 255.0f);
    return true;
}

std::string Color::ToHex() const {
    char buffer[10];
    std::snprintf(buffer, sizeof buffer, "#%02X%02X%02X%02X", ChannelByte(r), ChannelByte(g), ChannelByte(b),
                  ChannelByte(a));
    return buffer;
}

float Color::RelativeLuminance() const {
    return float(0.2126 * Linearise(r) + 0.7152 * Linearise(g) + 0.0722 * Linearise(b));
}

float Color::ContrastRatio(const Color& x, const Color& y) {
    double lx = x.RelativeLuminance();
    double ly = y.RelativeLuminance();
    if (lx < ly) std::swap(lx, ly);
    return float((lx + 0.05) / (ly + 0.05));
}

Affine2 Affine2::Rotation(float degrees) {
    // Most views are not turned: the same matrix as the quarter-turn case below, without the fmod.
    if (degrees == 0) return {1, 0, -0.0f, 1, 0, 0};
    // Quarter turns are exact so that rotated layouts do not pick up tiny offsets.
    double turn = std::fmod(double(degrees), 360.0);
    if (turn < 0) turn += 360.0;
    double s, c;
    if (turn == 0) { s = 0; c = 1; }
    else if (turn == 90) { s = 1; c = 0; }
    else if (turn == 180) { s = 0; c = -1; }
    else if (turn == 270) { s = -1; c = 0; }
    else {
        double radians = turn * (3.14159265358979323846 / 180.0);
        s = std::sin(radians);
        c = std::cos(radians);
    }
    return {float(c), float(s), float(-s), float(c), 0, 0};
}

bool Affine2::TryInverse(Affine2& out) const {
    double det = double(a) * d - double(b) * c;
    if (det == 0 || !std::isfinite(det)) return false;
    double ia = d / det, ib = -b / det, ic = -c / det, id = a / det;
    double itx = -(ia * tx + ic * ty);
    double ity = -(ib * tx + id * ty);
    Affine2 inverse{float(ia), float(ib), float(ic), float(id), float(itx), float(ity)};
    // A determinant too small for float gives an inverse that cannot be represented: treat it as singular.
    for (float v : {inverse.a, inverse.b, inverse.c, inverse.d, inverse.tx, inverse.ty})
        if (!std::isfinite(v)) return false;
    out = inverse;
    return true;
}

int RoundToEven(float v) {
    // Written out rather than left to the floating-point rounding mode, which other code may change.
    if (!(v == v)) return 0;
    double x = v;
    double down = std::floor(x);
    double rest = x - down;
    double rounded = down;
    if (rest > 0.5) rounded = down + 1;
    else if (rest == 0.5) rounded = std::fmod(down, 2.0) == 0 ? down : down + 1;
    if (rounded >= double(INT_MAX)) return INT_MAX;
    if (rounded <= double(INT_MIN)) return INT_MIN;
    return int(rounded);
}

int ClosestPowerOfTwo(int value) {
    if (value <= 1) return 1;
    // The largest power an int holds; values above it have no closer representable power.
    constexpr int largest = 1 << 30;
    if (value >= largest) return largest;
    int lower = 1;
    while (lower <= value / 2) lower *= 2;
    int upper = lower * 2;
    return value - lower <= upper - value ? lower : upper;
}

}  // namespace septet
