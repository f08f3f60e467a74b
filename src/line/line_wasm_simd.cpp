// The WebAssembly SIMD form of the scanline primitives: eight pixels per
// 128-bit vector, the shared vector arithmetic of line_simd.h. Built only
// where the compiler targets simd128, so the set is chosen at compile time:
// a module holding these instructions does not load on an engine without
// them, and there is nothing to ask at run time.
//
// avgr is the halving add: it sums in 17 bits, and every sum given to it is
// even, so its rounding never matters. bitselect selects bit by bit.
#include "line/line_simd.h"

#include <wasm_simd128.h>

namespace {

struct WasmSimd {
    using Vec = v128_t;
    static constexpr int kPixels = 8;

    static Vec Load(const std::uint16_t* p) { return wasm_v128_load(p); }
    static void Store(std::uint16_t* p, Vec v) { wasm_v128_store(p, v); }
    static Vec Splat(std::uint16_t c) { return wasm_u16x8_splat(c); }
    static Vec And(Vec x, Vec y) { return wasm_v128_and(x, y); }
    static Vec AndNot(Vec x, Vec m) { return wasm_v128_andnot(m, x); }
    static Vec Add(Vec x, Vec y) { return wasm_i16x8_add(x, y); }
    static Vec HalfSum(Vec x, Vec y) { return wasm_u16x8_avgr(x, y); }
    static Vec Select(Vec m, Vec x, Vec y) { return wasm_v128_bitselect(x, y, m); }
    // The mask bit moved to the sign, then spread over the lane.
    static Vec OpaquePixels(Vec v) { return wasm_i16x8_shr(wasm_i16x8_shl(v, kMaskBitToTopShift), 15); }
    template <int Bit>
    static Vec OddPixelBit(Vec v) { return wasm_i32x4_shr(wasm_i32x4_shl(v, 31 - Bit), 31); }
    // Lanes 8 to 15 of the shuffle are the zero vector's.
    template <int N>
    static Vec ShiftInZeros(Vec v) {
        return wasm_i16x8_shuffle(v, wasm_i16x8_const_splat(0), N, N + 1, N + 2, N + 3, N + 4, N + 5, N + 6, N + 7);
    }
};

}  // namespace

constinit const LinePrimitives line_primitives_wasm_simd = VectorLinePrimitives<WasmSimd>("wasm_simd");
