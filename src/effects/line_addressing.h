// The shared line buffer and the addressing every effect uses: a row of
// the framebuffer, a line of an image, a row of the scroll strip, and the
// last step of a text-band row.
//
// Only one effect runs at a time, so the scratch line is shared. It holds
// 512 pixels, of which the primitives use the first 320.
#pragma once

#include "line/line.h"
#include "screen/screen.h"
#include "scroller/scroller.h"

#include <cstdint>

inline constexpr int kLineBufferPixels = 512;

extern "C" {
extern std::uint16_t ibuf1[kLineBufferPixels];
}

// Framebuffer row y, 640 bytes from row y - 1.
inline std::uint16_t* FramebufferRow(void* framebuffer, int y) {
    return reinterpret_cast<std::uint16_t*>(static_cast<std::uint8_t*>(framebuffer) + y * kScreenStrideBytes);
}

// The 320-pixel line of an image `width` pixels wide that starts at (x, y).
inline const std::uint16_t* ImageLine(const std::uint16_t* image, int width, int x, int y) {
    return image + y * width + x;
}

inline bool InTextBand(int y, std::int32_t textscrollerY) { return y >= textscrollerY && y < textscrollerY + kStripRows; }

// A band row: the strip's row laid over the background finished in ibuf1,
// written to the framebuffer row.
inline void LayTextOver(std::uint16_t* framebuffer_row, int y, std::int32_t textscrollerY) {
    RGB16bppLineMaskFgBg(framebuffer_row, scrollbuffer + (y - textscrollerY) * kStripWidth, ibuf1);
}
