// The table of primitives the line tests walk: each operation's name, its
// reference, and where it sits in a variant set.
#pragma once

#include "tests/line/line_reference.h"
#include "line/line_variants.h"

#include <array>
#include <random>
#include <string>

struct LineOpCase {
    const char* name;
    LineOp op;
    LineBlend LinePrimitives::*blend;    // two sources, or null
    LineBlend4 LinePrimitives::*blend4;  // four sources, or null
    LineShift LinePrimitives::*shifter;  // one source, or null
    int sources() const { return blend4 ? 4 : blend ? 2 : 1; }
};

inline constexpr LineOpCase kLineOps[] = {
    {"Add", LineOp::Add, &LinePrimitives::add, nullptr, nullptr},
    {"Add4", LineOp::Add4, nullptr, &LinePrimitives::add4, nullptr},
    {"Sub", LineOp::Sub, &LinePrimitives::sub, nullptr, nullptr},
    {"MaskFgBg", LineOp::MaskFgBg, &LinePrimitives::mask_fg_bg, nullptr, nullptr},
    {"MAdd_MixFgBg", LineOp::MAddMix, &LinePrimitives::madd_mix_fg_bg, nullptr, nullptr},
    {"MSub_MixFgBg", LineOp::MSubMix, &LinePrimitives::msub_mix_fg_bg, nullptr, nullptr},
    {"ShiftLeft", LineOp::Shift1, nullptr, nullptr, &LinePrimitives::shift_left},
    {"ShiftLeft2x", LineOp::Shift2, nullptr, nullptr, &LinePrimitives::shift_left_2x},
    {"ShiftLeft4x", LineOp::Shift4, nullptr, nullptr, &LinePrimitives::shift_left_4x},
};

inline constexpr int kMaxLineSources = 4;
using LineSources = std::array<const std::uint16_t*, kMaxLineSources>;

// Runs one operation of a set on as many of `src` as it takes.
inline void RunLineOp(const LinePrimitives& set, const LineOpCase& c, std::uint16_t* dst, const LineSources& src) {
    if (c.blend4) (set.*c.blend4)(dst, src[0], src[1], src[2], src[3]);
    else if (c.blend) (set.*c.blend)(dst, src[0], src[1]);
    else (set.*c.shifter)(dst, src[0]);
}

inline Line RandomLine(std::mt19937& rng) {
    Line line;
    for (auto& p : line) p = static_cast<std::uint16_t>(rng());
    return line;
}
