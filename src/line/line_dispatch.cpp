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
        if (line_variants[i]->RunsHere()) selected = line_variants[i];
    }
}

void UseLinePrimitives(const LinePrimitives& set) { selected = &set; }

const LinePrimitives& SelectedLinePrimitives() { return *selected; }

// Each kind's parameters, and the same names passed on.
#define LINE_PARAMETERS_Blend (std::uint16_t* dst, const std::uint16_t* a, const std::uint16_t* b)
#define LINE_ARGUMENTS_Blend (dst, a, b)
#define LINE_PARAMETERS_Blend4 \
    (std::uint16_t* dst, const std::uint16_t* a, const std::uint16_t* b, const std::uint16_t* c, const std::uint16_t* d)
#define LINE_ARGUMENTS_Blend4 (dst, a, b, c, d)
#define LINE_PARAMETERS_Blend8 (std::uint16_t* dst, const std::uint16_t* const sources[8])
#define LINE_ARGUMENTS_Blend8 (dst, sources)
#define LINE_PARAMETERS_Shift (std::uint16_t* dst, const std::uint16_t* src)
#define LINE_ARGUMENTS_Shift (dst, src)

extern "C" {
#define LINE_PRIMITIVE(symbol, member, kind, short_name) \
    int symbol LINE_PARAMETERS_##kind { return selected->member LINE_ARGUMENTS_##kind; }
#include "line/line_primitives.def"
#undef LINE_PRIMITIVE
}
