// Each primitive touches its 640-byte lines and nothing else: canaries
// around the destination stay intact, and lines laid against inaccessible
// pages are processed without a fault.
#include "line/line_cases.h"
#include "support/guarded_pages.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

constexpr std::uint16_t kCanary = 0xA55A;

class LineBoundsTest : public ::testing::TestWithParam<int> {
protected:
    const LinePrimitives& set() const { return *line_variants[GetParam()]; }
    void SetUp() override {
        if (!set().runs_here()) GTEST_SKIP() << set().name << " does not run on this processor";
    }
};

TEST_P(LineBoundsTest, WritesExactlyTheDestinationLine) {
    std::mt19937 rng(7);
    alignas(4) std::uint16_t a[322], b[322];
    for (auto& p : a) p = static_cast<std::uint16_t>(rng());
    for (auto& p : b) p = static_cast<std::uint16_t>(rng());
    for (const LineOpCase& c : kLineOps) {
        alignas(4) std::uint16_t dst[320 + 2 * 16];
        std::fill(std::begin(dst), std::end(dst), kCanary);
        RunLineOp(set(), c, dst + 16, c.shifter ? a : a + 1, b + 1);
        for (int i = 0; i < 16; ++i) {
            EXPECT_EQ(dst[i], kCanary) << c.name << " wrote before the line, pixel " << i - 16;
            EXPECT_EQ(dst[336 + i], kCanary) << c.name << " wrote after the line, pixel " << 320 + i;
        }
        EXPECT_FALSE(std::all_of(dst + 16, dst + 336, [](std::uint16_t p) { return p == kCanary; }))
            << c.name << " left the destination unwritten";
    }
}

// A read or write of one word outside its line hits a PROT_NONE page and
// ends the test. A source two bytes past a word boundary cannot end exactly
// on a page boundary, so it is laid two bytes short of it: an over-read of
// its last word still faults.
TEST_P(LineBoundsTest, TouchesNoWordOutsideItsLines) {
    constexpr std::size_t kLineBytes = 640;
    GuardedPages dst_pages(kLineBytes), a_pages(kLineBytes + 4), b_pages(kLineBytes + 4);
    std::fill(a_pages.pixels_from_start(), a_pages.pixels_ending_at_end(0), std::uint16_t{0x1234});
    std::fill(b_pages.pixels_from_start(), b_pages.pixels_ending_at_end(0), std::uint16_t{0x0FF0});
    struct Placement {
        const char* name;
        std::uint16_t* dst;
        const std::uint16_t* a;
        const std::uint16_t* b;
        bool aligned_sources;
    };
    const Placement placements[] = {
        {"lines ending at a guard page", dst_pages.pixels_ending_at_end(kLineBytes),
         a_pages.pixels_ending_at_end(kLineBytes), b_pages.pixels_ending_at_end(kLineBytes), true},
        {"lines beginning after a guard page", dst_pages.pixels_from_start(), a_pages.pixels_from_start(),
         b_pages.pixels_from_start(), true},
        {"odd sources ending two bytes short of a guard page", dst_pages.pixels_ending_at_end(kLineBytes),
         a_pages.pixels_ending_at_end(kLineBytes + 2), b_pages.pixels_ending_at_end(kLineBytes + 2), false},
        {"odd sources beginning two bytes after a guard page", dst_pages.pixels_from_start(),
         a_pages.pixels_from_start(2), b_pages.pixels_from_start(2), false},
    };
    for (const Placement& p : placements) {
        for (const LineOpCase& c : kLineOps) {
            if (c.shifter && !p.aligned_sources) continue;
            SCOPED_TRACE(std::string(c.name) + ", " + p.name);
            RunLineOp(set(), c, p.dst, p.a, p.b);
        }
    }
}

std::string VariantName(const ::testing::TestParamInfo<int>& info) { return line_variants[info.param]->name; }

INSTANTIATE_TEST_SUITE_P(AllVariants, LineBoundsTest, ::testing::Range(0, line_variant_count), VariantName);

}  // namespace
