// The public scanline symbols and the one-time choice of the set behind them.
//
// Each public primitive is a single indirect call through the chosen set;
// the choice is made by SelectLinePrimitives before the first frame, never
// per call. Until then the portable set is in place, so a program that never
// selects still renders exactly.
#include "line/line.h"
#include "line/line_variants.h"

// Slowest first: selection keeps the last set that runs here. Each set is
// in the build exactly where the compiler targets its instruction set (the
// same macros decide in CMakeLists.txt).
const LinePrimitives* const line_variants[] = {
    &line_primitives_portable,
#if defined(__x86_64__)
    &line_primitives_sse2,
    &line_primitives_avx2,
#endif
#if defined(__arm__)
    &line_primitives_armv4,
#endif
#if defined(__ARM_NEON)
    &line_primitives_neon,
#endif
#if defined(__wasm_simd128__)
    &line_primitives_wasm_simd,
#endif
};
const int line_variant_count = sizeof line_variants / sizeof line_variants[0];

namespace {
constinit const LinePrimitives* selected = &line_primitives_portable;
}  // namespace

void SelectLinePrimitives() {
    for (int i = 0; i < line_variant_count; ++i) {
        if (line_variants[i]->runs_here()) selected = line_variants[i];
    }
}

void UseLinePrimitives(const LinePrimitives& set) { selected = &set; }

const LinePrimitives& SelectedLinePrimitives() { return *selected; }

extern "C" {

int RGB16bppLineAdd(std::uint16_t* dst, const std::uint16_t* a, const std::uint16_t* b) {
    return selected->add(dst, a, b);
}

int RGB16bppLineAdd4(std::uint16_t* dst, const std::uint16_t* a, const std::uint16_t* b, const std::uint16_t* c,
                     const std::uint16_t* d) {
    return selected->add4(dst, a, b, c, d);
}

int RGB16bppLineSub(std::uint16_t* dst, const std::uint16_t* a, const std::uint16_t* b) {
    return selected->sub(dst, a, b);
}

int RGB16bppLineMaskFgBg(std::uint16_t* dst, const std::uint16_t* fg, const std::uint16_t* bg) {
    return selected->mask_fg_bg(dst, fg, bg);
}

int RGB16bppLineMAdd_MixFgBg(std::uint16_t* dst, const std::uint16_t* a, const std::uint16_t* b) {
    return selected->madd_mix_fg_bg(dst, a, b);
}

int RGB16bppLineMSub_MixFgBg(std::uint16_t* dst, const std::uint16_t* a, const std::uint16_t* b) {
    return selected->msub_mix_fg_bg(dst, a, b);
}

int ShiftLineLeft(std::uint16_t* dst, const std::uint16_t* src) { return selected->shift_left(dst, src); }

int ShiftLineLeft2x(std::uint16_t* dst, const std::uint16_t* src) { return selected->shift_left_2x(dst, src); }

int ShiftLineLeft4x(std::uint16_t* dst, const std::uint16_t* src) { return selected->shift_left_4x(dst, src); }
}
