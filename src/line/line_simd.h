// The vector forms of the primitives (SSE2, AVX2, NEON, WebAssembly SIMD):
// the blend arithmetic and the loop skeletons, written once over a thin
// traits struct V that each instruction set's file supplies:
//
//   V::Vec, V::kPixels          a vector register and its 16-bit lanes
//   V::Load(p), V::Store(p, v)  at any 2-byte-aligned address, touching
//                               exactly the bytes of the pixels they move
//   V::Splat(c)                 c in every lane
//   V::And(x, y), V::AndNot(x, m) (= m & ~x), V::Add(x, y) (per lane)
//   V::HalfSum(x, y)            (x + y) / 2 per lane with a 17-bit sum, for
//                               an even sum (pavgw and vhadd agree there)
//   V::Select(m, x, y)          x where m is all ones, else y
//   V::OpaquePixels(v)          all ones in each lane whose mask bit is set
//   V::OddPixelBit<n>(v)        all ones in each 32-bit pair whose bit n is set
//   V::ShiftInZeros<n>(v)       lanes move n places towards lane 0, the top
//                               n lanes become 0
//
// A vector form works per 16-bit pixel where the word form works per
// 32-bit pair: no carry or borrow crosses a pixel in the word form either,
// so the results are the same bits. Because a vector load reads exactly the
// bytes of its pixels, a source two bytes past a word boundary is read from
// exactly its first pixel and nothing outside the line is touched.
//
// Everything here has internal linkage: each variant file compiles its own
// copy for its own instruction set, and no instantiation built for AVX2 can
// be merged by the linker into the SSE2 or portable code.
#pragma once

#include "line/line_variants.h"
#include "line/line_words.h"

namespace {

// With the lowest bit of every channel cleared, a pixel is the sum of its
// halved channels, each doubled in place; half the sum of two such pixels is
// therefore the per-channel sum of halves, and no channel can overflow
// (at most 15 + 15 or 31 + 31).
template <class V>
typename V::Vec AddPixels(typename V::Vec a, typename V::Vec b) {
    const typename V::Vec high = V::Splat(kChannelHighBits);
    return V::HalfSum(V::And(a, high), V::And(b, high));
}

template <class V>
typename V::Vec Add4Pixels(typename V::Vec a, typename V::Vec b, typename V::Vec c, typename V::Vec d) {
    return AddPixels<V>(AddPixels<V>(a, b), AddPixels<V>(c, d));
}

template <class V>
typename V::Vec Add8Pixels(typename V::Vec a, typename V::Vec b, typename V::Vec c, typename V::Vec d,
                           typename V::Vec e, typename V::Vec f, typename V::Vec g, typename V::Vec h) {
    return AddPixels<V>(Add4Pixels<V>(a, b, c, d), Add4Pixels<V>(e, f, g, h));
}

// high & ~b is 0xF7DE - b', so half of a' + that is a'/2 - b'/2 + 0x7BEF;
// adding the channels' low bits makes the bias 0x8410: per channel the
// half range plus a/2 - b/2, exactly the guarded word subtraction.
template <class V>
typename V::Vec SubPixels(typename V::Vec a, typename V::Vec b) {
    const typename V::Vec high = V::Splat(kChannelHighBits);
    return V::Add(V::HalfSum(V::And(a, high), V::AndNot(b, high)), V::Splat(kChannelLowBits));
}

template <class V>
typename V::Vec MaskPixels(typename V::Vec fg, typename V::Vec bg) {
    return V::Select(V::OpaquePixels(fg), fg, bg);
}

// One decision per pair from a's odd pixel: mix flag -> b, else mask bit
// -> a, else the blend of the pair.
template <class V, typename V::Vec (*Blend)(typename V::Vec, typename V::Vec)>
typename V::Vec MixPixels(typename V::Vec a, typename V::Vec b) {
    const typename V::Vec opaque = V::template OddPixelBit<std::countr_zero(kOddMaskBit)>(a);
    const typename V::Vec mixed = V::template OddPixelBit<std::countr_zero(kOddMixFlag)>(a);
    return V::Select(mixed, b, V::Select(opaque, a, Blend(a, b)));
}

constexpr int kSimdShiftBlockPixels = 16;  // eight words

// Each pass loads two vectors from every source before it stores either of
// the two destination vectors: the second vector's loads are in flight
// while the first is combined, and since a destination shares storage with
// a source only as the very same line, having read the whole span first
// keeps a destination equal to a source exact.
template <class V, auto Combine, class... Source>
int VectorBlendLine(std::uint16_t* dst, const Source*... sources) {
    constexpr int kPassPixels = 2 * V::kPixels;
    static_assert(kLinePixels % kPassPixels == 0);
    for (int i = 0; i < kLinePixels; i += kPassPixels) {
        const typename V::Vec first = Combine(V::Load(sources + i)...);
        const typename V::Vec second = Combine(V::Load(sources + i + V::kPixels)...);
        V::Store(dst + i, first);
        V::Store(dst + i + V::kPixels, second);
    }
    return 0;
}

// The eight-line blend takes its sources as an array, the loop one by one.
template <class V>
int VectorAdd8Line(std::uint16_t* dst, const std::uint16_t* const s[8]) {
    return VectorBlendLine<V, Add8Pixels<V>>(dst, s[0], s[1], s[2], s[3], s[4], s[5], s[6], s[7]);
}

// Shift left by N pixels in blocks of eight destination words, each block
// loaded whole before it is stored, so a destination equal to the source or
// starting below it is safe. The first 19 blocks load at src + N; the last
// one would run past the line there, so its top vector is the line's last
// vector moved down by N lanes with zeros coming in.
template <class V, int N>
int VectorShiftLine(std::uint16_t* dst, const std::uint16_t* src) {
    constexpr int kBlockVectors = kSimdShiftBlockPixels / V::kPixels;
    constexpr int kLastBlock = kLinePixels - kSimdShiftBlockPixels;
    static_assert(N < V::kPixels);
    for (int i = 0; i < kLastBlock; i += kSimdShiftBlockPixels) {
        typename V::Vec block[kBlockVectors];
        for (int k = 0; k < kBlockVectors; ++k) block[k] = V::Load(src + i + N + k * V::kPixels);
        for (int k = 0; k < kBlockVectors; ++k) V::Store(dst + i + k * V::kPixels, block[k]);
    }
    typename V::Vec block[kBlockVectors];
    for (int k = 0; k < kBlockVectors - 1; ++k) block[k] = V::Load(src + kLastBlock + N + k * V::kPixels);
    block[kBlockVectors - 1] = V::template ShiftInZeros<N>(V::Load(src + kLinePixels - V::kPixels));
    for (int k = 0; k < kBlockVectors; ++k) V::Store(dst + kLastBlock + k * V::kPixels, block[k]);
    return 0;
}

template <class V>
constexpr LinePrimitives VectorLinePrimitives(const char* name, bool (*runs_here)() = nullptr) {
    return {
        .name = name,
        .runs_here = runs_here,
        .add = VectorBlendLine<V, AddPixels<V>>,
        .add4 = VectorBlendLine<V, Add4Pixels<V>>,
        .add8 = VectorAdd8Line<V>,
        .sub = VectorBlendLine<V, SubPixels<V>>,
        .mask_fg_bg = VectorBlendLine<V, MaskPixels<V>>,
        .madd_mix_fg_bg = VectorBlendLine<V, MixPixels<V, AddPixels<V>>>,
        .msub_mix_fg_bg = VectorBlendLine<V, MixPixels<V, SubPixels<V>>>,
        .shift_left = VectorShiftLine<V, 1>,
        .shift_left_2x = VectorShiftLine<V, 2>,
        .shift_left_4x = VectorShiftLine<V, 4>,
    };
}

}  // namespace
