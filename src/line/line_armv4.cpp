// The ARMv4T set: the assembly primitives of line_armv4.S, which run on
// every 32-bit ARM processor from the device's ARM920T on.
#include "line/line_variants.h"

extern "C" {
int RGB16bppLineAdd_ARMv4(std::uint16_t* dst, const std::uint16_t* a, const std::uint16_t* b);
int RGB16bppLineAdd4_ARMv4(std::uint16_t* dst, const std::uint16_t* a, const std::uint16_t* b, const std::uint16_t* c,
                           const std::uint16_t* d);
int RGB16bppLineSub_ARMv4(std::uint16_t* dst, const std::uint16_t* a, const std::uint16_t* b);
int RGB16bppLineMaskFgBg_ARMv4(std::uint16_t* dst, const std::uint16_t* fg, const std::uint16_t* bg);
int RGB16bppLineMAdd_MixFgBg_ARMv4(std::uint16_t* dst, const std::uint16_t* a, const std::uint16_t* b);
int RGB16bppLineMSub_MixFgBg_ARMv4(std::uint16_t* dst, const std::uint16_t* a, const std::uint16_t* b);
int ShiftLineLeft_ARMv4(std::uint16_t* dst, const std::uint16_t* src);
int ShiftLineLeft2x_ARMv4(std::uint16_t* dst, const std::uint16_t* src);
int ShiftLineLeft4x_ARMv4(std::uint16_t* dst, const std::uint16_t* src);
}

namespace {
bool AlwaysRuns() { return true; }
}  // namespace

constinit const LinePrimitives line_primitives_armv4 = {
    "armv4",
    AlwaysRuns,
    RGB16bppLineAdd_ARMv4,
    RGB16bppLineAdd4_ARMv4,
    RGB16bppLineSub_ARMv4,
    RGB16bppLineMaskFgBg_ARMv4,
    RGB16bppLineMAdd_MixFgBg_ARMv4,
    RGB16bppLineMSub_MixFgBg_ARMv4,
    ShiftLineLeft_ARMv4,
    ShiftLineLeft2x_ARMv4,
    ShiftLineLeft4x_ARMv4,
};
