// Every variant set against the per-channel reference, on random lines, for
// every source alignment and every supported aliasing of the arguments.
#include "tests/line/line_cases.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <sstream>

namespace {

// Both members are indices, into line_variants and kLineOps, which keeps the parameter small and
// lets the printers look the names up.
struct VariantOp {
    int variant;
    int op;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// VariantOp. Without it a failure would show the parameter as raw bytes.
void PrintTo(const VariantOp& vo, std::ostream* os) {
    *os << line_variants[vo.variant]->name << " " << kLineOps[vo.op].name;
}

// Sets that cannot run here are listed too. SetUp skips them, so they appear in the results as
// skipped instead of vanishing.
std::vector<VariantOp> AllVariantOps() {
    std::vector<VariantOp> all;
    for (int v = 0; v < line_variant_count; ++v)
        for (int o = 0; o < static_cast<int>(std::size(kLineOps)); ++o) all.push_back({v, o});
    return all;
}

// How the arguments share storage.
enum class Aliasing { Separate, DstIsSource, AllSame, SourcesSame, DstBelowSrc1Word, DstBelowSrc8Words };

struct Placement {
    Aliasing aliasing;
    // The tests use 0 or 1. An offset of 1 puts a source two bytes past a word boundary.
    std::array<int, kMaxLineSources> offsets;  // each source's start, in pixels past a word boundary
    int source = 0;                            // DstIsSource: which one
};

// Only the first `sources` offsets are printed, since the operation does not read the others.
std::string Describe(const Placement& p, int sources) {
    std::ostringstream text;
    switch (p.aliasing) {
        case Aliasing::Separate: text << "separate"; break;
        case Aliasing::DstIsSource: text << "dst is source " << p.source; break;
        case Aliasing::AllSame: text << "dst and every source one line"; break;
        case Aliasing::SourcesSame: text << "every source one line"; break;
        case Aliasing::DstBelowSrc1Word: text << "dst one word below src"; break;
        case Aliasing::DstBelowSrc8Words: text << "dst eight words below src"; break;
    }
    text << ", sources at";
    for (int s = 0; s < sources; ++s) text << " +" << p.offsets[s];
    return text.str();
}

class LineVariantTest : public ::testing::TestWithParam<VariantOp> {
protected:
    const LinePrimitives& set() const { return *line_variants[GetParam().variant]; }
    const LineOpCase& op() const { return kLineOps[GetParam().op]; }

    void SetUp() override {
        if (!set().RunsHere()) GTEST_SKIP() << set().name << " does not run on this processor";
    }

    // One buffer large enough for every placement below; word-aligned base.
    // Slots 0-7 hold the sources, slot 8 the destination.
    alignas(64) std::uint16_t arena_[(kMaxLineSources + 2) * 512] = {};
    // The 16 pixels of lead are what DstBelowSrc8Words needs: its destination for slot 0 starts
    // exactly at the arena's beginning. A line at offset 1 ends 337 pixels into its slot, well
    // short of the next one at 512.
    std::uint16_t* slot(int k) { return arena_ + 512 * k + 16; }

    // Places the sources and destination as asked, runs the operation and compares all 320 pixels
    // with the reference. A failed ASSERT returns from this function only, so the calling test
    // goes on to its next placement.
    void Check(const Placement& p, std::mt19937& rng) {
        const bool one_line = p.aliasing == Aliasing::AllSame || p.aliasing == Aliasing::SourcesSame;
        // Unused lines stay zero. ReferenceLine wants at least two lines and the failure message
        // prints a pixel of in[1], even for a shifter that reads one.
        std::array<Line, kMaxLineSources> in{};
        std::array<std::uint16_t*, kMaxLineSources> src{};
        for (int s = 0; s < op().sources(); ++s) {
            // Sources that share storage must also share contents, or the reference would be given
            // lines that memory does not hold.
            in[s] = one_line && s > 0 ? in[0] : RandomLine(rng);
            src[s] = one_line ? slot(0) + p.offsets[0] : slot(s) + p.offsets[s];
        }
        std::uint16_t* dst = slot(kMaxLineSources);
        switch (p.aliasing) {
            case Aliasing::Separate:
            case Aliasing::SourcesSame: break;
            case Aliasing::DstIsSource: dst = src[p.source]; break;
            case Aliasing::AllSame: dst = src[0]; break;
            // Two pixels make one 32-bit word, so the destination overlaps all but the last two
            // pixels of the source. A primitive has to read each source pixel before its own
            // writes reach it.
            case Aliasing::DstBelowSrc1Word: dst = src[0] - 2; break;
            case Aliasing::DstBelowSrc8Words: dst = src[0] - 16; break;
        }
        for (int s = op().sources() - 1; s >= 0; --s) std::copy(in[s].begin(), in[s].end(), src[s]);
        LineSources read;
        // An array of mutable pointers does not convert to an array of const ones, so the pointers
        // are copied over. Those past the operation's sources are null and go unread.
        std::copy(src.begin(), src.end(), read.begin());
        RunLineOp(set(), op(), dst, read);
        // The reference works from the copies in `in`, because the run may have overwritten the
        // sources in the arena.
        const Line expected = ReferenceLine(op().op, in);
        for (int i = 0; i < 320; ++i) {
            ASSERT_EQ(dst[i], expected[i]) << set().name << " " << op().name << ", " << Describe(p, op().sources())
                                           << ": pixel " << i << " (a " << in[0][i] << ", b " << in[1][i] << ")";
        }
    }
};

TEST_P(LineVariantTest, MatchesReferenceForEveryAlignmentAndAliasing) {
    // The seed depends on the operation and not on the set, so every set meets the same lines for
    // an operation and a failure can be repeated.
    std::mt19937 rng(1234 + GetParam().op);
    const int sources = op().sources();
    // Each round takes every pattern of odd sources: eight rounds of at
    // most 16 patterns, or one of eight sources' 256.
    const int rounds = sources > 4 ? 1 : 8;
    for (int round = 0; round < rounds; ++round) {
        // Shifters take word-aligned lines, so their offsets stay zero and only the aliasing
        // varies. The two overlapping placements are tried for them alone.
        if (op().shifter) {
            for (Aliasing aliasing : {Aliasing::Separate, Aliasing::DstIsSource, Aliasing::DstBelowSrc1Word,
                                      Aliasing::DstBelowSrc8Words})
                Check({aliasing, {}}, rng);
            continue;
        }
        // Bit s of `odd` is the offset of source s: with four sources, 5 puts the first and third
        // two bytes past a word boundary. With eight sources the round comes to 256 separate
        // placements, 1024 with the destination on a source, and 3 on shared lines.
        for (int odd = 0; odd < 1 << sources; ++odd) {
            Placement p{Aliasing::Separate, {}};
            for (int s = 0; s < sources; ++s) p.offsets[s] = (odd >> s) & 1;
            Check(p, rng);
            // The destination has to stay word-aligned, so it is laid only on sources whose offset
            // is 0.
            for (int s = 0; s < sources; ++s)
                if (p.offsets[s] == 0) Check({Aliasing::DstIsSource, p.offsets, s}, rng);
        }
        for (int offset : {0, 1}) {
            Placement p{Aliasing::SourcesSame, {}};
            p.offsets.fill(offset);
            Check(p, rng);
        }
        // The shared line is also the destination here, so it is tried at offset 0 only, unlike
        // the shared sources above.
        Check({Aliasing::AllSame, {}}, rng);
    }
}

std::string VariantOpName(const ::testing::TestParamInfo<VariantOp>& info) {
    return std::string(line_variants[info.param.variant]->name) + "_" + kLineOps[info.param.op].name;
}

INSTANTIATE_TEST_SUITE_P(AllVariants, LineVariantTest, ::testing::ValuesIn(AllVariantOps()), VariantOpName);

// A suite of its own lets these tests be instantiated with the blends alone, while the skip in
// SetUp is inherited.
class LineVariantBlendTest : public LineVariantTest {};

std::vector<VariantOp> AllVariantBlends() {
    std::vector<VariantOp> blends;
    for (VariantOp vo : AllVariantOps())
        if (!kLineOps[vo.op].shifter) blends.push_back(vo);
    return blends;
}

// A blend's source read from any start column c of a wider image row
// contributes exactly pixels c..c+319. (Shifters take word-aligned lines.)
TEST_P(LineVariantBlendTest, ReadsFromEveryStartColumnOfAnImageRow) {
    std::mt19937 rng(99);
    alignas(4) std::uint16_t rows[kMaxLineSources][640];
    for (auto& row : rows)
        for (auto& p : row) p = static_cast<std::uint16_t>(rng());
    alignas(4) std::uint16_t dst[320];
    // The odd step makes the first two sources alternate between aligned and odd starts.
    for (int start = 0; start <= 320; start += 7) {
        // Each column stays within 0 to 320, so a 320-pixel line always fits in the 640-pixel row.
        // A start of 7 gives 7, 313, 3, 317, 1, 319, 157 and 163.
        const int columns[kMaxLineSources] = {start,     320 - start,     start / 2, 320 - start / 2,
                                              start / 4, 320 - start / 4, 160 - start / 2, 160 + start / 2};
        std::array<Line, kMaxLineSources> in;
        LineSources src;
        std::ostringstream from;
        // All eight sources are prepared whatever the operation takes; RunLineOp passes on as many
        // as it needs.
        for (int s = 0; s < kMaxLineSources; ++s) {
            std::copy(rows[s] + columns[s], rows[s] + columns[s] + 320, in[s].begin());
            src[s] = rows[s] + columns[s];
            from << " " << columns[s];
        }
        RunLineOp(set(), op(), dst, src);
        const Line expected = ReferenceLine(op().op, in);
        ASSERT_TRUE(std::equal(expected.begin(), expected.end(), dst))
            << set().name << " " << op().name << " from columns" << from.str();
    }
}

INSTANTIATE_TEST_SUITE_P(AllVariants, LineVariantBlendTest, ::testing::ValuesIn(AllVariantBlends()), VariantOpName);

}  // namespace
