// Layout numbers of the screen, in reference pixels of the 1080 × 1920 portrait canvas. The engine's
// origin is the lower left; the bands are given here as the distances from the top that the design
// uses, and converted with FromTop.
#pragma once

#include "platform/math.h"

namespace septet::content {

inline constexpr float kCanvasWidth = 1080;
inline constexpr float kCanvasHeight = 1920;

// Canvas y (origin lower left) of a distance from the top.
constexpr float FromTop(float y) { return kCanvasHeight - y; }

// Bands, as [top, bottom] distances from the top of the canvas.
inline constexpr float kTopBarTop = 40, kTopBarBottom = 220;
inline constexpr float kBoardTop = 260, kBoardBottom = 1400;
inline constexpr float kBoosterBarTop = 1430, kBoosterBarBottom = 1610;
inline constexpr float kPagingTop = 1640, kPagingBottom = 1760;
inline constexpr float kBannerTop = 1800, kBannerBottom = 1920;

inline constexpr float kBoardMaxWidth = 960;
inline constexpr float kPreviewHeight = 110;
inline constexpr float kPreviewGap = 24;
inline constexpr float kTouchTarget = 120;
inline constexpr float kBoosterButton = 150;
inline constexpr float kPanelWidth = 900;
inline constexpr float kPanelRadius = 48;
inline constexpr float kPrimaryButtonHeight = 160;
inline constexpr float kCounterText = 72;
inline constexpr float kLabelText = 40;

// Gap between neighbouring cells, as a fraction of the cell.
inline constexpr float kCellGap = 0.06f;
inline constexpr float kCellCorner = 0.2f;  // corner radius, as a fraction of the cell

}  // namespace septet::content
