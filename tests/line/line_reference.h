// An independent statement of what each primitive computes, pixel by pixel
// and channel by channel, with no packed-word arithmetic: the yardstick the
// tests hold every variant to.
#pragma once

#include <array>
#include <cstdint>

using Line = std::array<std::uint16_t, 320>;

enum class LineOp { Add, Sub, MaskFgBg, MAddMix, MSubMix, Shift1, Shift2, Shift4 };

// The expected output for inputs a and b (b unused by the shifters).
Line ReferenceLine(LineOp op, const Line& a, const Line& b);
