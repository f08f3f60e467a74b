// An independent statement of what each primitive computes, pixel by pixel
// and channel by channel, with no packed-word arithmetic: the yardstick the
// tests hold every variant to.
#pragma once

#include <array>
#include <cstdint>

using Line = std::array<std::uint16_t, 320>;

// The primitives by their short names.
enum class LineOp {
#define LINE_PRIMITIVE(symbol, member, kind, short_name) short_name,
#include "line/line_primitives.def"
#undef LINE_PRIMITIVE
};

// The expected output for inputs a, b, c and d: the shifters read a alone,
// the four-line blend all four, the other blends a and b.
Line ReferenceLine(LineOp op, const Line& a, const Line& b, const Line& c = {}, const Line& d = {});
