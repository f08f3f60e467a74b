// An independent statement of what each primitive computes, pixel by pixel
// and channel by channel, with no packed-word arithmetic: the yardstick the
// tests hold every variant to.
#pragma once

#include <array>
#include <cstdint>

using Line = std::array<std::uint16_t, 320>;

enum class LineOp { Add, Add4, Sub, MaskFgBg, MAddMix, MSubMix, Shift1, Shift2, Shift4 };

// The expected output for inputs a, b, c and d: the shifters read a alone,
// the four-line blend all four, the other blends a and b.
Line ReferenceLine(LineOp op, const Line& a, const Line& b, const Line& c = {}, const Line& d = {});
