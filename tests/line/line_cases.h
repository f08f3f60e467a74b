// The table of primitives the line tests walk: each operation's name, its
// reference, and where it sits in a variant set.
#pragma once

#include "line/line_reference.h"
#include "line/line_variants.h"

#include <random>
#include <string>

struct LineOpCase {
    const char* name;
    LineOp op;
    LineBlend LinePrimitives::*blend;    // null for a shifter
    LineShift LinePrimitives::*shifter;  // null for a blend
};

inline constexpr LineOpCase kLineOps[] = {
    {"Add", LineOp::Add, &LinePrimitives::add, nullptr},
    {"Sub", LineOp::Sub, &LinePrimitives::sub, nullptr},
    {"MaskFgBg", LineOp::MaskFgBg, &LinePrimitives::mask_fg_bg, nullptr},
    {"MAdd_MixFgBg", LineOp::MAddMix, &LinePrimitives::madd_mix_fg_bg, nullptr},
    {"MSub_MixFgBg", LineOp::MSubMix, &LinePrimitives::msub_mix_fg_bg, nullptr},
    {"ShiftLeft", LineOp::Shift1, nullptr, &LinePrimitives::shift_left},
    {"ShiftLeft2x", LineOp::Shift2, nullptr, &LinePrimitives::shift_left_2x},
    {"ShiftLeft4x", LineOp::Shift4, nullptr, &LinePrimitives::shift_left_4x},
};

// Runs one operation of a set: blends take (dst, a, b), shifters (dst, a).
inline void RunLineOp(const LinePrimitives& set, const LineOpCase& c, std::uint16_t* dst, const std::uint16_t* a,
                      const std::uint16_t* b) {
    if (c.blend) (set.*c.blend)(dst, a, b);
    else (set.*c.shifter)(dst, a);
}

inline Line RandomLine(std::mt19937& rng) {
    Line line;
    for (auto& p : line) p = static_cast<std::uint16_t>(rng());
    return line;
}
