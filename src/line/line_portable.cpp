// The portable form of the scanline primitives: the reference that
// every faster variant must match bit for bit, and the fallback on targets
// without one.
//
// Blends work on 32-bit words of two pixels with word-wide logic, arranged
// so that no carry or borrow crosses a channel or a pixel. Each pass takes
// four words: every source of the group is read before any of its four
// destination words is written, which is what makes a destination equal to
// a source safe. Shifters move blocks of eight destination words the same way.
#include "line/line_variants.h"
#include "line/line_words.h"

namespace {

constexpr int kGroupWords = 4;
constexpr int kShiftBlockWords = 8;

// Each channel of both pixels halved, remainder dropped: the shift moves the
// lowest bit of every field into the top bit of the field below, the mask
// clears those top bits again.
constexpr std::uint32_t Half(std::uint32_t word) { return (word >> 1) & kHalvingMask; }

constexpr std::uint32_t AddWords(std::uint32_t a, std::uint32_t b) { return Half(a) + Half(b); }

constexpr std::uint32_t Add4Words(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) {
    return AddWords(AddWords(a, b), AddWords(c, d));
}

constexpr std::uint32_t Add8Words(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d,
                                  std::uint32_t e, std::uint32_t f, std::uint32_t g, std::uint32_t h) {
    return AddWords(Add4Words(a, b, c, d), Add4Words(e, f, g, h));
}

// Setting the guard bits on a/2 adds the half range (16, 32, 16), so every
// channel of the minuend is at least as large as any channel of b/2 and the
// subtraction never borrows across a field.
constexpr std::uint32_t SubWords(std::uint32_t a, std::uint32_t b) {
    return ((a >> 1) | kGuardBits) - Half(b);
}

// All ones if `bit` is set in `word`, else zero.
constexpr std::uint32_t AllOnesIf(std::uint32_t word, std::uint32_t bit) { return (word & bit) != 0 ? ~0u : 0u; }

// All ones in the half-words whose pixel in `word` has its mask bit set.
constexpr std::uint32_t OpaqueHalves(std::uint32_t word) {
    return (AllOnesIf(word, kEvenMaskBit) & 0x0000FFFFu) | (AllOnesIf(word, kOddMaskBit) & 0xFFFF0000u);
}

constexpr std::uint32_t MaskWords(std::uint32_t fg, std::uint32_t bg) {
    std::uint32_t opaque = OpaqueHalves(fg);
    return (fg & opaque) | (bg & ~opaque);
}

// One decision per pair, from a's odd pixel alone: mix flag -> b, else mask
// bit -> a, else the blend of the pair.
template <std::uint32_t (*Blend)(std::uint32_t, std::uint32_t)>
constexpr std::uint32_t MixWords(std::uint32_t a, std::uint32_t b) {
    std::uint32_t take_b = AllOnesIf(a, kOddMixFlag);
    std::uint32_t take_a = AllOnesIf(a, kOddMaskBit);
    std::uint32_t fg_or_blend = (a & take_a) | (Blend(a, b) & ~take_a);
    return (b & take_b) | (fg_or_blend & ~take_b);
}

template <auto Combine, class... Source>
int BlendLine(std::uint16_t* dst, const Source*... sources) {
    std::uint16_t* const end = dst + kLinePixels;
    while (dst != end) {
        std::uint32_t out[kGroupWords];
        for (int i = 0; i < kGroupWords; ++i) out[i] = Combine(LoadWord(sources + 2 * i)...);
        for (int i = 0; i < kGroupWords; ++i) StoreWord(dst + 2 * i, out[i]);
        dst += 2 * kGroupWords;
        ((sources += 2 * kGroupWords), ...);
    }
    return 0;
}

// The odd pixel of `low` and the even pixel of `high`, as one word.
constexpr std::uint32_t Joined(std::uint32_t low, std::uint32_t high) {
    return (low >> kOddPixelShift) | (high << kOddPixelShift);
}

// Shift by a whole number of words: 19 blocks of eight copied words, then
// the last block with `Skip` zero words at its end.
template <int Skip>
int ShiftLineWords(std::uint16_t* dst, const std::uint16_t* src) {
    const std::uint16_t* from = src + 2 * Skip;
    for (int block = 0; block < kLineWords / kShiftBlockWords - 1; ++block) {
        std::uint32_t w[kShiftBlockWords];
        for (int i = 0; i < kShiftBlockWords; ++i) w[i] = LoadWord(from + 2 * i);
        for (int i = 0; i < kShiftBlockWords; ++i) StoreWord(dst + 2 * i, w[i]);
        from += 2 * kShiftBlockWords;
        dst += 2 * kShiftBlockWords;
    }
    std::uint32_t w[kShiftBlockWords] = {};
    for (int i = 0; i < kShiftBlockWords - Skip; ++i) w[i] = LoadWord(from + 2 * i);
    for (int i = 0; i < kShiftBlockWords; ++i) StoreWord(dst + 2 * i, w[i]);
    return 0;
}

int RGB16bppLineAdd_C(std::uint16_t* dst, const std::uint16_t* a, const std::uint16_t* b) {
    return BlendLine<AddWords>(dst, a, b);
}

int RGB16bppLineAdd4_C(std::uint16_t* dst, const std::uint16_t* a, const std::uint16_t* b, const std::uint16_t* c,
                       const std::uint16_t* d) {
    return BlendLine<Add4Words>(dst, a, b, c, d);
}

int RGB16bppLineAdd8_C(std::uint16_t* dst, const std::uint16_t* const s[8]) {
    return BlendLine<Add8Words>(dst, s[0], s[1], s[2], s[3], s[4], s[5], s[6], s[7]);
}

int RGB16bppLineSub_C(std::uint16_t* dst, const std::uint16_t* a, const std::uint16_t* b) {
    return BlendLine<SubWords>(dst, a, b);
}

int RGB16bppLineMaskFgBg_C(std::uint16_t* dst, const std::uint16_t* fg, const std::uint16_t* bg) {
    return BlendLine<MaskWords>(dst, fg, bg);
}

int RGB16bppLineMAdd_MixFgBg_C(std::uint16_t* dst, const std::uint16_t* a, const std::uint16_t* b) {
    return BlendLine<MixWords<AddWords>>(dst, a, b);
}

int RGB16bppLineMSub_MixFgBg_C(std::uint16_t* dst, const std::uint16_t* a, const std::uint16_t* b) {
    return BlendLine<MixWords<SubWords>>(dst, a, b);
}

int ShiftLineLeft2x_C(std::uint16_t* dst, const std::uint16_t* src) { return ShiftLineWords<1>(dst, src); }

int ShiftLineLeft4x_C(std::uint16_t* dst, const std::uint16_t* src) { return ShiftLineWords<2>(dst, src); }

// Half a word: destination word k is the high half of source word k below
// the low half of word k + 1 (Joined). Each block reads nine words for eight, so the
// word at a block boundary is read twice; the last block reads words
// 152-159 and fills the top half of word 159 with 0.
int ShiftLineLeft_C(std::uint16_t* dst, const std::uint16_t* src) {
    for (int block = 0; block < kLineWords / kShiftBlockWords - 1; ++block) {
        std::uint32_t w[kShiftBlockWords + 1];
        for (int i = 0; i <= kShiftBlockWords; ++i) w[i] = LoadWord(src + 2 * i);
        for (int i = 0; i < kShiftBlockWords; ++i) StoreWord(dst + 2 * i, Joined(w[i], w[i + 1]));
        src += 2 * kShiftBlockWords;
        dst += 2 * kShiftBlockWords;
    }
    std::uint32_t w[kShiftBlockWords + 1] = {};
    for (int i = 0; i < kShiftBlockWords; ++i) w[i] = LoadWord(src + 2 * i);
    for (int i = 0; i < kShiftBlockWords; ++i) StoreWord(dst + 2 * i, Joined(w[i], w[i + 1]));
    return 0;
}

}  // namespace

const LinePrimitives line_primitives_portable = {
    "portable",
    /*runs_here=*/nullptr,
#define LINE_PRIMITIVE(symbol, member, kind, short_name) symbol##_C,
#include "line/line_primitives.def"
#undef LINE_PRIMITIVE
};
