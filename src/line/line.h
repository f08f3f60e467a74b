// The scanline primitives: whole-line operations on 320-pixel RGB565 lines.
//
// Every function here processes exactly one Line: 320 pixels, 640 bytes,
// 160 32-bit words of two pixels each (the pixel at the lower address in the
// low half). Destinations begin on a 4-byte boundary; a source may begin at
// any pixel and is read from exactly that pixel. A destination may be the
// same line as a source. Every function returns 0.
//
// These are the symbols every front-end links; the variant behind them is
// chosen once, at start-up (line_dispatch.cpp).
#pragma once

#include <cstdint>

extern "C" {

// Per channel a/2 + b/2 (remainders dropped).
int RGB16bppLineAdd(std::uint16_t* dst, const std::uint16_t* a, const std::uint16_t* b);
// The average of four lines as two levels of Add: per channel
// (a/2 + b/2)/2 + (c/2 + d/2)/2, each halving dropping its remainder; the
// same bits as Add(dst, Add(a, b), Add(c, d)), in one pass over the lines.
int RGB16bppLineAdd4(std::uint16_t* dst, const std::uint16_t* a, const std::uint16_t* b, const std::uint16_t* c,
                     const std::uint16_t* d);
// Per channel half range + a/2 - b/2: 16 + a/2 - b/2 for red and blue,
// 32 + a/2 - b/2 for green.
int RGB16bppLineSub(std::uint16_t* dst, const std::uint16_t* a, const std::uint16_t* b);
// Per pixel: fg where its mask bit (bit 11) is set, else bg.
int RGB16bppLineMaskFgBg(std::uint16_t* dst, const std::uint16_t* fg, const std::uint16_t* bg);
// Per pixel pair, chosen by a's odd pixel: b if its mix flag (bit 5) is set,
// else a if its mask bit is set, else the Add (respectively Sub) of the pair.
int RGB16bppLineMAdd_MixFgBg(std::uint16_t* dst, const std::uint16_t* a, const std::uint16_t* b);
int RGB16bppLineMSub_MixFgBg(std::uint16_t* dst, const std::uint16_t* a, const std::uint16_t* b);

// Destination pixel i = source pixel i + N for i < 320 - N; the last N
// pixels become 0. Both lines word-aligned; dst may equal src or start below it.
int ShiftLineLeft(std::uint16_t* dst, const std::uint16_t* src);
int ShiftLineLeft2x(std::uint16_t* dst, const std::uint16_t* src);
int ShiftLineLeft4x(std::uint16_t* dst, const std::uint16_t* src);
}
