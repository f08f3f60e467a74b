// The primitives' defining values: the fixed points of the blends, the mask
// and mix selections, and the shifters' motion, through the public symbols
// and every variant set.
#include "line/line.h"
#include "tests/line/line_cases.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>

namespace {

Line Filled(std::uint16_t p) {
    Line l;
    l.fill(p);
    return l;
}

class LineValuesTest : public ::testing::TestWithParam<int> {
protected:
    // The test parameter is an index into line_variants, so each case runs once for each set in
    // that table.
    const LinePrimitives& set() const { return *line_variants[GetParam()]; }
    // A skip raised in SetUp keeps the test body from running, so a set's primitives are not
    // called on a processor for which RunsHere is false.
    void SetUp() override {
        if (!set().RunsHere()) GTEST_SKIP() << set().name << " does not run on this processor";
    }
    // Runs one two-source primitive of the current set, named by a pointer to member, so that one
    // table can drive several primitives.
    Line Blend(LineBlend* LinePrimitives::*op, const Line& a, const Line& b) {
        // The destination is forced to a word boundary. The sources are plain Lines that may start
        // two bytes past one, which the blends accept.
        alignas(4) Line out;
        (set().*op)(out.data(), a.data(), b.data());
        return out;
    }
};

// Every pixel has the same inputs, so one expected value covers the whole line, and a pixel
// treated differently by position shows up.
TEST_P(LineValuesTest, UniformLinesGiveTheStatedPixels) {
    struct Case {
        const char* what;
        LineBlend* LinePrimitives::*op;
        std::uint16_t a, b, expected;
    };
    // Channels are 5, 6 and 5 bits wide. 0xF7DE has the lowest bit of each clear, so 0x5A5B added
    // to itself gives 0x525A. The differences are halved around mid-grey 0x8410 (16, 32, 16): red
    // in white - black is 15 + 16 = 31, and in black - white it is 0 - 15 + 16 = 1, hence 0x0821.
    // For the mask, bit 11 alone makes a foreground pixel opaque: 0x0800 has it, while 0xF7FF has
    // every other bit.
    const Case cases[] = {
        {"white + white", &LinePrimitives::add, 0xFFFF, 0xFFFF, 0xF7DE},
        {"black + black", &LinePrimitives::add, 0x0000, 0x0000, 0x0000},
        {"p + p clears each channel's lowest bit", &LinePrimitives::add, 0x5A5B, 0x5A5B, 0x5A5B & 0xF7DE},
        {"a - a is mid-grey", &LinePrimitives::sub, 0x1234, 0x1234, 0x8410},
        {"white - black", &LinePrimitives::sub, 0xFFFF, 0x0000, 0xFFFF},
        {"black - white", &LinePrimitives::sub, 0x0000, 0xFFFF, 0x0821},
        {"transparent fg copies bg", &LinePrimitives::mask_fg_bg, 0x0000, 0xBEEF, 0xBEEF},
        {"0x0800 is opaque black", &LinePrimitives::mask_fg_bg, 0x0800, 0xFFFF, 0x0800},
        {"0xF7FF is transparent", &LinePrimitives::mask_fg_bg, 0xF7FF, 0x1234, 0x1234},
    };
    for (const Case& c : cases) {
        const Line out = Blend(c.op, Filled(c.a), Filled(c.b));
        EXPECT_TRUE(std::all_of(out.begin(), out.end(), [&](std::uint16_t p) { return p == c.expected; }))
            << c.what << ": first pixel " << std::hex << out[0] << ", expected " << c.expected;
    }
}

// Pixels 10 and 11 share a word, as do 12 and 13. Making one half of each opaque catches a mask
// that is spread over the whole word or applied to the wrong half.
TEST_P(LineValuesTest, MaskSelectsEachPixelOfAPairOnItsOwn) {
    Line fg = Filled(0), bg = Filled(0x1111);
    fg[10] = 0xF800;  // opaque, odd neighbour transparent
    fg[13] = 0x0FFF;  // opaque odd pixel, even neighbour transparent
    const Line out = Blend(&LinePrimitives::mask_fg_bg, fg, bg);
    EXPECT_EQ(out[10], 0xF800);
    EXPECT_EQ(out[11], 0x1111);
    EXPECT_EQ(out[12], 0x1111);
    EXPECT_EQ(out[13], 0x0FFF);
}

// The mixes decide per pair from a's odd pixel only: mix flag before mask bit.
TEST_P(LineValuesTest, MixesDecidePerPairFromTheOddPixel) {
    // Bit 5 (0x0020) of the odd pixel is the mix flag and bit 11 (0x0800) the mask bit. The even
    // pixel carries misleading bits in several rows, so a decision taken from it gives the wrong
    // source.
    struct Case {
        const char* what;
        std::uint16_t even, odd;
        char source;  // 'a', 'b' or the blend '+'
    };
    const Case cases[] = {
        {"mix flag takes b even under an opaque even pixel", 0x0800, 0x0020, 'b'},
        {"mask bit takes a even from a transparent even pixel", 0x0000, 0x0800, 'a'},
        {"mix flag wins over the mask bit", 0x0000, 0x0820, 'b'},
        {"neither flag blends, whatever the even pixel holds", 0x0820, 0x1000, '+'},
    };
    // The value of b differs from every pixel placed in a, so taking the wrong source cannot pass
    // unnoticed.
    const Line b = Filled(0x7777);
    for (LineBlend* LinePrimitives::*op : {&LinePrimitives::madd_mix_fg_bg, &LinePrimitives::msub_mix_fg_bg}) {
        const bool add = op == &LinePrimitives::madd_mix_fg_bg;
        for (const Case& c : cases) {
            Line a = Filled(0);
            // An even index and the one after it form a pair, here the word at pixels 40 and 41.
            // The rest of a stays zero and is not checked.
            a[40] = c.even;
            a[41] = c.odd;
            const Line out = Blend(op, a, b);
            // The plain blend of the same lines serves as the expectation for '+' rows, with Add
            // standing for the madd mix and Sub for the msub mix.
            const Line blended = ReferenceLine(add ? LineOp::Add : LineOp::Sub, a, b);
            for (int i : {40, 41}) {
                const std::uint16_t expected = c.source == 'a' ? a[i] : c.source == 'b' ? b[i] : blended[i];
                EXPECT_EQ(out[i], expected) << (add ? "MAdd: " : "MSub: ") << c.what << ", pixel " << i;
            }
        }
    }
}

// Each source pixel holds its own index, so an output pixel tells where it came from. With a shift
// of 2, pixel 317 becomes 319, and pixels 318 and 319 become 0.
TEST_P(LineValuesTest, ShiftersMoveTheIndexLine) {
    struct Case {
        LineShift* LinePrimitives::*op;
        int n;
    };
    for (const Case& c : {Case{&LinePrimitives::shift_left, 1}, Case{&LinePrimitives::shift_left_2x, 2},
                          Case{&LinePrimitives::shift_left_4x, 4}}) {
        alignas(4) Line src, separate, in_place;
        std::iota(src.begin(), src.end(), std::uint16_t{0});
        // The copy is shifted onto itself, which fails if a primitive overwrites a pixel it has
        // yet to read.
        in_place = src;
        (set().*c.op)(separate.data(), src.data());
        (set().*c.op)(in_place.data(), in_place.data());
        for (int i = 0; i < 320; ++i) {
            const std::uint16_t expected = i < 320 - c.n ? static_cast<std::uint16_t>(i + c.n) : 0;
            ASSERT_EQ(separate[i], expected) << "shift by " << c.n << ", pixel " << i;
            ASSERT_EQ(in_place[i], expected) << "shift by " << c.n << " in place, pixel " << i;
        }
    }
}

// The repeats multiply out to 320 pixels for each shifter: 320 x 1, 160 x 2 and 80 x 4. One call
// fewer moves the line by 319, 318 or 316, so the pixel that began at 319 is still in it.
TEST_P(LineValuesTest, RepeatedShiftsClearTheLineAndNothingPastIt) {
    struct Case {
        LineShift* LinePrimitives::*op;
        int repeats;
    };
    for (const Case& c : {Case{&LinePrimitives::shift_left, 320}, Case{&LinePrimitives::shift_left_2x, 160},
                          Case{&LinePrimitives::shift_left_4x, 80}}) {
        // The 192 pixels after the line start as 0xFFFF. A shifter that drew its fill from them
        // would bring in 0xFFFF instead of zero, and one that wrote past the line would change
        // them.
        alignas(4) std::uint16_t buffer[512];
        std::fill(std::begin(buffer), std::end(buffer), std::uint16_t{0xFFFF});
        for (int i = 0; i < c.repeats - 1; ++i) (set().*c.op)(buffer, buffer);
        EXPECT_NE(buffer[0], 0) << "cleared too early after " << c.repeats - 1 << " shifts";
        (set().*c.op)(buffer, buffer);
        EXPECT_TRUE(std::all_of(buffer, buffer + 320, [](std::uint16_t p) { return p == 0; }))
            << c.repeats << " shifts";
        EXPECT_TRUE(std::all_of(buffer + 320, buffer + 512, [](std::uint16_t p) { return p == 0xFFFF; }))
            << "pixels after the 320th changed";
    }
}

// GoogleTest builds test names from this, so the names of the sets have to be distinct and fit for
// use in an identifier.
std::string VariantName(const ::testing::TestParamInfo<int>& info) { return line_variants[info.param]->name; }

INSTANTIATE_TEST_SUITE_P(AllVariants, LineValuesTest, ::testing::Range(0, line_variant_count), VariantName);

// The public symbols reach the selected set.
TEST(LinePublicSymbols, CallTheSelectedSet) {
    SelectLinePrimitives();
    EXPECT_TRUE(SelectedLinePrimitives().RunsHere());
    alignas(4) Line out;
    const Line white = Filled(0xFFFF), black = Filled(0);
    RGB16bppLineAdd(out.data(), white.data(), white.data());
    EXPECT_EQ(out[0], 0xF7DE);
    RGB16bppLineSub(out.data(), black.data(), white.data());
    EXPECT_EQ(out[319], 0x0821);
    // The temporary line lives until the end of the full expression, so its pointer stays valid
    // throughout the call.
    RGB16bppLineMaskFgBg(out.data(), Filled(0x0800).data(), white.data());
    EXPECT_EQ(out[5], 0x0800);
    // The mix flag is set in every pixel of a, so the result is b, black; taking a would leave
    // 0x0020.
    RGB16bppLineMAdd_MixFgBg(out.data(), Filled(0x0020).data(), black.data());
    EXPECT_EQ(out[7], 0);
    // Only the mask bit is set, so a comes through unchanged. Blending with white would give
    // 0x0821 instead.
    RGB16bppLineMSub_MixFgBg(out.data(), Filled(0x0800).data(), white.data());
    EXPECT_EQ(out[8], 0x0800);
    Line index;
    std::iota(index.begin(), index.end(), std::uint16_t{0});
    ShiftLineLeft(out.data(), index.data());
    EXPECT_EQ(out[0], 1);
    ShiftLineLeft2x(out.data(), index.data());
    EXPECT_EQ(out[0], 2);
    ShiftLineLeft4x(out.data(), index.data());
    EXPECT_EQ(out[0], 4);
}

// The sets are listed slowest first; selection must keep the fastest that
// runs on this processor, not merely one that runs.
TEST(LinePublicSymbols, SelectionKeepsTheLastSetThatRunsHere) {
    // Later entries overwrite earlier ones, so this ends as the last set that runs here. It stays
    // null if none does, and the comparison then fails, as the address of a selected set is never
    // null.
    const LinePrimitives* fastest = nullptr;
    for (int v = 0; v < line_variant_count; ++v)
        if (line_variants[v]->RunsHere()) fastest = line_variants[v];
    SelectLinePrimitives();
    EXPECT_EQ(&SelectedLinePrimitives(), fastest) << "selected " << SelectedLinePrimitives().name;
}

}  // namespace
