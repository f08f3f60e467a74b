// The SSE2 form of the scanline primitives, for every x86-64 processor:
// eight pixels per vector, the shared vector arithmetic of line_simd.h.
//
// pavgw is the halving add: it sums in 17 bits, so half of two 16-bit pixels
// never loses a carry, and its rounding bit never matters because every sum
// it is given is even.
#include "line/line_simd.h"

#include <emmintrin.h>

namespace {

struct Sse2 {
    using Vec = __m128i;
    static constexpr int kPixels = 8;

    static Vec Load(const std::uint16_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }
    static void Store(std::uint16_t* p, Vec v) { _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v); }
    static Vec Splat(std::uint16_t c) { return _mm_set1_epi16(static_cast<short>(c)); }
    static Vec And(Vec x, Vec y) { return _mm_and_si128(x, y); }
    static Vec AndNot(Vec x, Vec m) { return _mm_andnot_si128(x, m); }
    static Vec Add(Vec x, Vec y) { return _mm_add_epi16(x, y); }
    static Vec HalfSum(Vec x, Vec y) { return _mm_avg_epu16(x, y); }
    static Vec Select(Vec m, Vec x, Vec y) { return _mm_or_si128(_mm_and_si128(m, x), _mm_andnot_si128(m, y)); }
    // The mask bit moved to the sign, then spread over the lane.
    static Vec OpaquePixels(Vec v) { return _mm_srai_epi16(_mm_slli_epi16(v, kMaskBitToTopShift), 15); }
    template <int Bit>
    static Vec OddPixelBit(Vec v) { return _mm_srai_epi32(_mm_slli_epi32(v, 31 - Bit), 31); }
    template <int N>
    static Vec ShiftInZeros(Vec v) { return _mm_srli_si128(v, 2 * N); }
};

}  // namespace

constinit const LinePrimitives line_primitives_sse2 = VectorLinePrimitives<Sse2>("sse2");
