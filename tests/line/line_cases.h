// The table of primitives the line tests walk: each operation's name, its
// reference, and where it sits in a variant set.
#pragma once

#include "line/line_variants.h"
#include "tests/line/line_reference.h"

#include <array>
#include <random>
#include <string>

struct LineOpCase {
    const char* name;
    LineOp op;
    LineBlend* LinePrimitives::*blend;    // two sources, or null
    LineBlend4* LinePrimitives::*blend4;  // four sources, or null
    LineBlend8* LinePrimitives::*blend8;  // eight sources, or null
    LineShift* LinePrimitives::*shifter;  // one source, or null
    int sources() const { return blend8 ? 8 : blend4 ? 4 : blend ? 2 : 1; }
};

constexpr LineOpCase LineCase(const char* name, LineOp op, LineBlend* LinePrimitives::*blend) {
    return {name, op, blend, nullptr, nullptr, nullptr};
}
constexpr LineOpCase LineCase(const char* name, LineOp op, LineBlend4* LinePrimitives::*blend4) {
    return {name, op, nullptr, blend4, nullptr, nullptr};
}
constexpr LineOpCase LineCase(const char* name, LineOp op, LineBlend8* LinePrimitives::*blend8) {
    return {name, op, nullptr, nullptr, blend8, nullptr};
}
constexpr LineOpCase LineCase(const char* name, LineOp op, LineShift* LinePrimitives::*shifter) {
    return {name, op, nullptr, nullptr, nullptr, shifter};
}

inline constexpr LineOpCase kLineOps[] = {
#define LINE_PRIMITIVE(symbol, member, kind, short_name) \
    LineCase(#short_name, LineOp::short_name, &LinePrimitives::member),
#include "line/line_primitives.def"
#undef LINE_PRIMITIVE
};

inline constexpr int kMaxLineSources = 8;
using LineSources = std::array<const std::uint16_t*, kMaxLineSources>;

// Runs one operation of a set on as many of `src` as it takes.
inline void RunLineOp(const LinePrimitives& set, const LineOpCase& c, std::uint16_t* dst, const LineSources& src) {
    if (c.blend8) (set.*c.blend8)(dst, src.data());
    else if (c.blend4) (set.*c.blend4)(dst, src[0], src[1], src[2], src[3]);
    else if (c.blend) (set.*c.blend)(dst, src[0], src[1]);
    else (set.*c.shifter)(dst, src[0]);
}

inline Line RandomLine(std::mt19937& rng) {
    Line line;
    for (auto& p : line) p = static_cast<std::uint16_t>(rng());
    return line;
}
