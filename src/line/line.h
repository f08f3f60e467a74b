// The scanline primitives: whole-line operations on 320-pixel RGB565 lines.
//
// Every function here processes exactly one Line: 320 pixels, 640 bytes,
// 160 32-bit words of two pixels each (the pixel at the lower address in the
// low half). Destinations begin on a 4-byte boundary; a source may begin at
// any pixel and is read from exactly that pixel (the eight-line blend takes
// its sources as an array of eight pointers). A destination may be the same
// line as a source. Every function returns 0.
//
// These are the symbols every front-end links; the variant behind them is
// chosen once, at start-up (line_dispatch.cpp).
#pragma once

#include "screen/screen.h"

#include <cstdint>

// The length of a Line, in pixels: a whole row of the screen.
inline constexpr int kLinePixels = 320;
static_assert(kLinePixels == kScreenWidth, "a primitive processes one whole row of the screen");

// The four kinds of primitive.
using LineBlend = int(std::uint16_t* dst, const std::uint16_t* a, const std::uint16_t* b);
using LineBlend4 = int(std::uint16_t* dst, const std::uint16_t* a, const std::uint16_t* b, const std::uint16_t* c,
                       const std::uint16_t* d);
using LineBlend8 = int(std::uint16_t* dst, const std::uint16_t* const sources[8]);
using LineShift = int(std::uint16_t* dst, const std::uint16_t* src);

// The primitives, each with what it computes: line_primitives.def.
extern "C" {
#define LINE_PRIMITIVE(symbol, member, kind, short_name) Line##kind symbol;
#include "line/line_primitives.def"
#undef LINE_PRIMITIVE
}
