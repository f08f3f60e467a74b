// The display the demo draws: 320 x 240 RGB565 pixels, row y at byte
// offset y x 640 of the framebuffer, and the text band near its bottom,
// where every effect lays the 32 rows of the scroll strip.
#pragma once

inline constexpr int kScreenWidth = 320;
inline constexpr int kScreenHeight = 240;
inline constexpr int kScreenStrideBytes = kScreenWidth * 2;
inline constexpr int kFramebufferBytes = kScreenStrideBytes * kScreenHeight;

inline constexpr int kTextBandFirstRow = 207;
inline constexpr int kTextBandRows = 32;
static_assert(kTextBandFirstRow + kTextBandRows <= kScreenHeight);
