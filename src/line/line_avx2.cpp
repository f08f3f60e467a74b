// The AVX2 form of the scanline primitives: sixteen pixels per vector, the
// shared vector arithmetic of line_simd.h. This file alone is compiled for
// AVX2 (see CMakeLists.txt); the set is chosen only on a processor that
// reports it, with the operating system saving the wide registers.
#include "line/line_simd.h"

#include <immintrin.h>

namespace {

struct Avx2 {
    using Vec = __m256i;
    static constexpr int kPixels = 16;

    static Vec Load(const std::uint16_t* p) { return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)); }
    static void Store(std::uint16_t* p, Vec v) { _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), v); }
    static Vec Splat(std::uint16_t c) { return _mm256_set1_epi16(static_cast<short>(c)); }
    static Vec And(Vec x, Vec y) { return _mm256_and_si256(x, y); }
    static Vec AndNot(Vec x, Vec m) { return _mm256_andnot_si256(x, m); }
    static Vec Add(Vec x, Vec y) { return _mm256_add_epi16(x, y); }
    // Sums in 17 bits; every sum given here is even, so the rounding bit of
    // vpavgw never matters.
    static Vec HalfSum(Vec x, Vec y) { return _mm256_avg_epu16(x, y); }
    // One vpblendvb: the masks are whole lanes, so every byte's sign agrees.
    static Vec Select(Vec m, Vec x, Vec y) { return _mm256_blendv_epi8(y, x, m); }
    static Vec OpaquePixels(Vec v) { return _mm256_srai_epi16(_mm256_slli_epi16(v, kMaskBitToTopShift), 15); }
    template <int Bit>
    static Vec OddPixelBit(Vec v) { return _mm256_srai_epi32(_mm256_slli_epi32(v, 31 - Bit), 31); }
    // vpalignr works within each 128-bit half, so the upper half is first
    // brought down beside the lower one (with zeros above it).
    template <int N>
    static Vec ShiftInZeros(Vec v) {
        return _mm256_alignr_epi8(_mm256_permute2x128_si256(v, v, 0x81), v, 2 * N);
    }
};

bool ProcessorHasAvx2() {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2");
}

}  // namespace

constinit const LinePrimitives line_primitives_avx2 = VectorLinePrimitives<Avx2>("avx2", ProcessorHasAvx2);
