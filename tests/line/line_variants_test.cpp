// Every variant set against the per-channel reference, on random lines, for
// every source alignment and every supported aliasing of the arguments.
#include "line/line_cases.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

namespace {

struct VariantOp {
    int variant;
    int op;
};

void PrintTo(const VariantOp& vo, std::ostream* os) {
    *os << line_variants[vo.variant]->name << " " << kLineOps[vo.op].name;
}

std::vector<VariantOp> AllVariantOps() {
    std::vector<VariantOp> all;
    for (int v = 0; v < line_variant_count; ++v)
        for (int o = 0; o < static_cast<int>(std::size(kLineOps)); ++o) all.push_back({v, o});
    return all;
}

// How the arguments share storage.
enum class Aliasing { Separate, DstIsA, DstIsB, AllSame, AIsB, DstBelowSrc1Word, DstBelowSrc8Words };

const char* AliasingName(Aliasing a) {
    switch (a) {
        case Aliasing::Separate: return "separate";
        case Aliasing::DstIsA: return "dst==a";
        case Aliasing::DstIsB: return "dst==b";
        case Aliasing::AllSame: return "dst==a==b";
        case Aliasing::AIsB: return "a==b";
        case Aliasing::DstBelowSrc1Word: return "dst one word below src";
        case Aliasing::DstBelowSrc8Words: return "dst eight words below src";
    }
    return "?";
}

class LineVariantTest : public ::testing::TestWithParam<VariantOp> {
protected:
    const LinePrimitives& set() const { return *line_variants[GetParam().variant]; }
    const LineOpCase& op() const { return kLineOps[GetParam().op]; }

    void SetUp() override {
        if (!set().runs_here()) GTEST_SKIP() << set().name << " does not run on this processor";
    }

    // One buffer large enough for every placement below; word-aligned base.
    alignas(64) std::uint16_t arena_[4 * 512] = {};
    std::uint16_t* slot(int k) { return arena_ + 512 * k + 16; }

    void Check(Aliasing aliasing, int a_offset, int b_offset, std::mt19937& rng) {
        const Line a_in = RandomLine(rng);
        const Line b_in = aliasing == Aliasing::AIsB || aliasing == Aliasing::AllSame ? a_in : RandomLine(rng);
        std::uint16_t* a = slot(0) + a_offset;
        std::uint16_t* b = slot(1) + b_offset;
        std::uint16_t* dst = slot(2);
        switch (aliasing) {
            case Aliasing::Separate: break;
            case Aliasing::DstIsA: dst = a; break;
            case Aliasing::DstIsB: dst = b; break;
            case Aliasing::AllSame: dst = b = a; break;
            case Aliasing::AIsB: b = a; break;
            case Aliasing::DstBelowSrc1Word: dst = a - 2; break;
            case Aliasing::DstBelowSrc8Words: dst = a - 16; break;
        }
        std::copy(b_in.begin(), b_in.end(), b);
        std::copy(a_in.begin(), a_in.end(), a);
        RunLineOp(set(), op(), dst, a, b);
        const Line expected = ReferenceLine(op().op, a_in, b_in);
        for (int i = 0; i < 320; ++i) {
            ASSERT_EQ(dst[i], expected[i])
                << set().name << " " << op().name << ", " << AliasingName(aliasing) << ", a at +" << a_offset
                << ", b at +" << b_offset << ": pixel " << i << " (a " << a_in[i] << ", b " << b_in[i] << ")";
        }
    }
};

TEST_P(LineVariantTest, MatchesReferenceForEveryAlignmentAndAliasing) {
    std::mt19937 rng(1234 + GetParam().op);
    const bool shifter = op().shifter != nullptr;
    for (int round = 0; round < 8; ++round) {
        if (shifter) {
            for (Aliasing aliasing : {Aliasing::Separate, Aliasing::DstIsA, Aliasing::DstBelowSrc1Word,
                                      Aliasing::DstBelowSrc8Words})
                Check(aliasing, 0, 0, rng);
            continue;
        }
        for (int a_offset : {0, 1})
            for (int b_offset : {0, 1}) {
                Check(Aliasing::Separate, a_offset, b_offset, rng);
                Check(Aliasing::AIsB, a_offset, a_offset, rng);
                if (a_offset == 0) Check(Aliasing::DstIsA, 0, b_offset, rng);
                if (b_offset == 0) Check(Aliasing::DstIsB, a_offset, 0, rng);
            }
        Check(Aliasing::AllSame, 0, 0, rng);
    }
}

std::string VariantOpName(const ::testing::TestParamInfo<VariantOp>& info) {
    return std::string(line_variants[info.param.variant]->name) + "_" + kLineOps[info.param.op].name;
}

INSTANTIATE_TEST_SUITE_P(AllVariants, LineVariantTest, ::testing::ValuesIn(AllVariantOps()), VariantOpName);

class LineVariantBlendTest : public LineVariantTest {};

std::vector<VariantOp> AllVariantBlends() {
    std::vector<VariantOp> blends;
    for (VariantOp vo : AllVariantOps())
        if (kLineOps[vo.op].blend) blends.push_back(vo);
    return blends;
}

// A blend's source read from any start column c of a wider image row
// contributes exactly pixels c..c+319. (Shifters take word-aligned lines.)
TEST_P(LineVariantBlendTest, ReadsFromEveryStartColumnOfAnImageRow) {
    std::mt19937 rng(99);
    alignas(4) std::uint16_t row_a[640];
    alignas(4) std::uint16_t row_b[640];
    for (auto& p : row_a) p = static_cast<std::uint16_t>(rng());
    for (auto& p : row_b) p = static_cast<std::uint16_t>(rng());
    alignas(4) std::uint16_t dst[320];
    for (int start = 0; start <= 320; start += 7) {
        Line a_in, b_in;
        std::copy(row_a + start, row_a + start + 320, a_in.begin());
        std::copy(row_b + 320 - start, row_b + 640 - start, b_in.begin());
        RunLineOp(set(), op(), dst, row_a + start, row_b + 320 - start);
        const Line expected = ReferenceLine(op().op, a_in, b_in);
        ASSERT_TRUE(std::equal(expected.begin(), expected.end(), dst))
            << set().name << " " << op().name << " from columns " << start << " and " << 320 - start;
    }
}

INSTANTIATE_TEST_SUITE_P(AllVariants, LineVariantBlendTest, ::testing::ValuesIn(AllVariantBlends()), VariantOpName);

}  // namespace
