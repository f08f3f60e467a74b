// The NEON form of the scanline primitives, for ARMv7 with NEON and for
// AArch64: eight pixels per vector, the shared vector arithmetic of
// line_simd.h. Built only where the compiler targets NEON, so the set is
// chosen at compile time.
//
// vhadd is the halving add: it sums in 17 bits, and every sum given to it is
// even, so nothing is lost. vbsl selects bit by bit in one instruction, and
// vtst turns a flag bit into a whole-lane mask in one more.
#include "line/line_simd.h"

#include <arm_neon.h>

namespace {

struct Neon {
    using Vec = uint16x8_t;
    static constexpr int kPixels = 8;

    static Vec Load(const std::uint16_t* p) { return vld1q_u16(p); }
    static void Store(std::uint16_t* p, Vec v) { vst1q_u16(p, v); }
    static Vec Splat(std::uint16_t c) { return vdupq_n_u16(c); }
    static Vec And(Vec x, Vec y) { return vandq_u16(x, y); }
    static Vec AndNot(Vec x, Vec m) { return vbicq_u16(m, x); }
    static Vec Add(Vec x, Vec y) { return vaddq_u16(x, y); }
    static Vec HalfSum(Vec x, Vec y) { return vhaddq_u16(x, y); }
    static Vec Select(Vec m, Vec x, Vec y) { return vbslq_u16(m, x, y); }
    static Vec OpaquePixels(Vec v) { return vtstq_u16(v, vdupq_n_u16(kPixelMaskBit)); }
    template <int Bit>
    static Vec OddPixelBit(Vec v) {
        return vreinterpretq_u16_u32(vtstq_u32(vreinterpretq_u32_u16(v), vdupq_n_u32(1u << Bit)));
    }
    template <int N>
    static Vec ShiftInZeros(Vec v) { return vextq_u16(v, vdupq_n_u16(0), N); }
};

}  // namespace

constinit const LinePrimitives line_primitives_neon = VectorLinePrimitives<Neon>("neon");
