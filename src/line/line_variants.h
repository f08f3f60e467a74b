// The per-instruction-set forms of the scanline primitives.
//
// Each variant is a complete set of the primitives of line_primitives.def,
// bit-identical to the portable form (line_portable.cpp), which is the
// reference and the fallback on every target. The public symbols of line.h call the set
// chosen once at start-up; nothing tests the processor per call.
#pragma once

#include "line/line.h"

struct LinePrimitives {
    const char* name;
    // Whether this processor can execute the set, for a set that needs more
    // than the build's target guarantees; null for one that runs wherever the
    // build does.
    bool (*runs_here)();
#define LINE_PRIMITIVE(symbol, member, kind, short_name) Line##kind* member;
#include "line/line_primitives.def"
#undef LINE_PRIMITIVE

    bool RunsHere() const { return runs_here == nullptr || runs_here(); }
};

extern const LinePrimitives line_primitives_portable;
extern const LinePrimitives line_primitives_sse2;   // x86-64
extern const LinePrimitives line_primitives_avx2;   // x86-64, where the processor has AVX2
extern const LinePrimitives line_primitives_armv4;  // 32-bit ARM from ARMv4T (the device) on
extern const LinePrimitives line_primitives_neon;   // ARMv7 with NEON, AArch64
extern const LinePrimitives line_primitives_wasm_simd;  // WebAssembly with SIMD

// Every set this build contains, the portable one first.
extern const LinePrimitives* const line_variants[];
extern const int line_variant_count;

// Makes the public symbols use the last (fastest) set that runs here.
// Called once by each program before its first frame.
void SelectLinePrimitives();

// Makes the public symbols use `set`, which must run here: for programs
// that measure or compare whole sets.
void UseLinePrimitives(const LinePrimitives& set);

// The set the public symbols use now.
const LinePrimitives& SelectedLinePrimitives();
