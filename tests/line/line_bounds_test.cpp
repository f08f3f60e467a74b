// Each primitive touches its 640-byte lines and nothing else: canaries
// around the destination stay intact, and lines laid against inaccessible
// pages are processed without a fault.
#include "tests/line/line_cases.h"
#include "tests/support/guarded_pages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr std::uint16_t kCanary = 0xA55A;

class LineBoundsTest : public ::testing::TestWithParam<int> {
protected:
    const LinePrimitives& set() const { return *line_variants[GetParam()]; }
    void SetUp() override {
        if (!set().RunsHere()) GTEST_SKIP() << set().name << " does not run on this processor";
    }
};

TEST_P(LineBoundsTest, WritesExactlyTheDestinationLine) {
    std::mt19937 rng(7);
    alignas(4) std::uint16_t lines[kMaxLineSources][322];
    for (auto& line : lines)
        for (auto& p : line) p = static_cast<std::uint16_t>(rng());
    for (const LineOpCase& c : kLineOps) {
        alignas(4) std::uint16_t dst[320 + 2 * 16];
        std::fill(std::begin(dst), std::end(dst), kCanary);
        const int odd = c.shifter ? 0 : 1;
        LineSources src;
        for (int s = 0; s < kMaxLineSources; ++s) src[s] = lines[s] + (s == 2 ? 0 : odd);
        RunLineOp(set(), c, dst + 16, src);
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
// its last word still faults. Each source has pages of its own, so that
// sources of either alignment meet a guard page in the same call.
TEST_P(LineBoundsTest, TouchesNoWordOutsideItsLines) {
    constexpr std::size_t kLineBytes = 640;
    GuardedPages dst_pages(kLineBytes);
    std::vector<std::unique_ptr<GuardedPages>> source_pages;
    for (int s = 0; s < kMaxLineSources; ++s) {
        source_pages.push_back(std::make_unique<GuardedPages>(kLineBytes + 4));
        std::fill(source_pages[s]->pixels_from_start(), source_pages[s]->pixels_ending_at_end(0),
                  static_cast<std::uint16_t>(0x1234 * (s + 1)));
    }
    // Which sources start two bytes past a word boundary.
    struct Alignment {
        const char* name;
        bool odd[kMaxLineSources];
    };
    const Alignment alignments[] = {
        {"aligned sources", {false, false, false, false, false, false, false, false}},
        {"odd sources", {true, true, true, true, true, true, true, true}},
        {"odd a and c", {true, false, true, false, false, false, false, false}},
        {"odd b, c and d", {false, true, true, true, false, false, false, false}},
        {"odd e to h", {false, false, false, false, true, true, true, true}},
        {"odd a, d, f and g", {true, false, false, true, false, true, true, false}},
        {"odd g and h", {false, false, false, false, false, false, true, true}},
        {"odd c, e and h", {false, false, true, false, true, false, false, true}},
    };
    for (const Alignment& alignment : alignments) {
        for (bool at_end : {true, false}) {
            LineSources src;
            for (int s = 0; s < kMaxLineSources; ++s) {
                const std::size_t shift = alignment.odd[s] ? 2 : 0;
                src[s] = at_end ? source_pages[s]->pixels_ending_at_end(kLineBytes + shift)
                                : source_pages[s]->pixels_from_start(shift);
            }
            std::uint16_t* dst = at_end ? dst_pages.pixels_ending_at_end(kLineBytes) : dst_pages.pixels_from_start();
            for (const LineOpCase& c : kLineOps) {
                if (c.shifter && alignment.odd[0]) continue;
                SCOPED_TRACE(std::string(c.name) + ", " + alignment.name +
                             (at_end ? " ending at a guard page" : " beginning after a guard page"));
                RunLineOp(set(), c, dst, src);
            }
        }
    }
}

std::string VariantName(const ::testing::TestParamInfo<int>& info) { return line_variants[info.param]->name; }

INSTANTIATE_TEST_SUITE_P(AllVariants, LineBoundsTest, ::testing::Range(0, line_variant_count), VariantName);

}  // namespace
