// An independent statement of what each primitive computes, pixel by pixel
// and channel by channel, with no packed-word arithmetic: the yardstick the
// tests hold every variant to.
#pragma once

#include <array>
#include <cstdint>
#include <span>

using Line = std::array<std::uint16_t, 320>;

// The primitives by their short names.
enum class LineOp {
#define LINE_PRIMITIVE(symbol, member, kind, short_name) short_name,
#include "line/line_primitives.def"
#undef LINE_PRIMITIVE
};

// The expected output for the inputs `in`: the shifters read the first
// alone, the four- and eight-line blends the first four or eight, the other
// blends the first two. `in` holds at least two lines, and as many as `op`
// reads.
Line ReferenceLine(LineOp op, std::span<const Line> in);
// The same for an operation that reads at most two lines.
Line ReferenceLine(LineOp op, const Line& a, const Line& b);
