// The trigonometric tables against sine and cosine in long double, with the
// whole-number entries exact.
#include "effects/trig_tables.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(TrigTables, AreTheTruncatedScaledSineAndCosine) {
    for (int d = 0; d < 360; ++d) {
        const long double radians = d * 3.141592653589793238462643383279502884L / 180.0L;
        for (const auto& [table, value] : {std::pair{&SinIntTable, std::sin(radians) * 1024.0L},
                                           std::pair{&CosIntTable, std::cos(radians) * 1024.0L}}) {
            const long double nearest = std::round(value);
            // A product that should be whole, such as 512 at 30 degrees, can come out a hair below
            // it; truncation alone would then expect 511, so values within 1e-9 of a whole number
            // take that number.
            const long double expected = std::fabs(value - nearest) < 1e-9L ? nearest : std::trunc(value);
            EXPECT_EQ((*table)[d], static_cast<std::int32_t>(expected))
                << (table == &SinIntTable ? "sin " : "cos ") << d;
        }
    }
}

TEST(TrigTables, WholeNumberEntriesAreExact) {
    struct Case {
        const std::array<std::int32_t, 360>* table;
        int degrees;
        std::int32_t value;
    };
    for (const Case& c : {Case{&SinIntTable, 1, 17}, Case{&SinIntTable, 30, 512}, Case{&SinIntTable, 90, 1024},
                          Case{&SinIntTable, 150, 512}, Case{&SinIntTable, 210, -512}, Case{&SinIntTable, 359, -17},
                          Case{&CosIntTable, 0, 1024}, Case{&CosIntTable, 1, 1023}, Case{&CosIntTable, 60, 512},
                          Case{&CosIntTable, 120, -512}, Case{&CosIntTable, 180, -1024}, Case{&CosIntTable, 90, 0}})
        EXPECT_EQ((*c.table)[c.degrees], c.value) << c.degrees;
}

// The right shift rounds down, not toward zero: -17 * 50 = -850 gives -1, while 850 gives 0, so
// opposite angles do not give mirrored offsets.
TEST(TrigTables, ProductsShiftDownTowardMinusInfinity) {
    EXPECT_EQ((SinIntTable[359] * 50) >> 10, -1);
    EXPECT_EQ((SinIntTable[1] * 50) >> 10, 0);
}

}  // namespace
