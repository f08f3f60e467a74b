// The ARM920T-like caches of the device model (16 KB, 64 ways of 8 sets of
// 32-byte lines, round-robin replacement, a look-up that allocates nothing)
// and the extra cycles it counts for block transfers.
#include "arm_block_transfer.h"
#include "cache_model.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

// The address of line `k` of set `set`: consecutive lines of one set lie
// kCacheSets lines apart.
std::uint32_t LineOfSet(unsigned set, unsigned k) {
    return (k * kCacheSets + set) * static_cast<std::uint32_t>(kCacheLineBytes);
}

class CacheModelTest : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(CacheInit(&cache_)); }
    void TearDown() override { CacheFree(&cache_); }
    CacheModel cache_;
};

TEST_F(CacheModelTest, AReadFillsTheWholeLineOfItsAddress) {
    EXPECT_TRUE(CacheRead(&cache_, 0x1000));
    EXPECT_FALSE(CacheRead(&cache_, 0x1000 + kCacheLineBytes - 1));
    EXPECT_TRUE(CacheRead(&cache_, 0x1000 + kCacheLineBytes));
    EXPECT_TRUE(CacheRead(&cache_, 0xFFFFFFFC));
    EXPECT_FALSE(CacheRead(&cache_, 0xFFFFFFE0));
}

TEST_F(CacheModelTest, ALookUpAllocatesNothing) {
    EXPECT_FALSE(CacheHolds(&cache_, 0x2000));
    EXPECT_FALSE(CacheHolds(&cache_, 0x2000));
    EXPECT_TRUE(CacheRead(&cache_, 0x2000));
    EXPECT_TRUE(CacheHolds(&cache_, 0x2004));
}

// A set holds 64 lines; the 65th evicts the first filled, the next fill the
// second, and so on round the ways, whatever was read in between.
TEST_F(CacheModelTest, ASetKeepsSixtyFourLinesAndReplacesThemInTurn) {
    for (unsigned k = 0; k < kCacheWays; ++k) EXPECT_TRUE(CacheRead(&cache_, LineOfSet(3, k))) << k;
    for (unsigned k = 0; k < kCacheWays; ++k) EXPECT_FALSE(CacheRead(&cache_, LineOfSet(3, k))) << k;
    EXPECT_TRUE(CacheRead(&cache_, LineOfSet(3, kCacheWays)));
    EXPECT_FALSE(CacheHolds(&cache_, LineOfSet(3, 0)));
    EXPECT_TRUE(CacheHolds(&cache_, LineOfSet(3, 1)));
    EXPECT_TRUE(CacheRead(&cache_, LineOfSet(3, 0)));
    EXPECT_FALSE(CacheHolds(&cache_, LineOfSet(3, 1)));
    EXPECT_FALSE(CacheRead(&cache_, LineOfSet(3, 2)));
}

TEST_F(CacheModelTest, SetsAreFilledApart) {
    for (unsigned k = 0; k < kCacheWays; ++k) CacheRead(&cache_, LineOfSet(0, k));
    for (unsigned k = 0; k < 2 * kCacheWays; ++k) CacheRead(&cache_, LineOfSet(1, k));
    for (unsigned k = 0; k < kCacheWays; ++k) EXPECT_TRUE(CacheHolds(&cache_, LineOfSet(0, k))) << k;
}

TEST(BlockTransferCycles, OnePerRegisterBeyondTheFirstOfAnLdmOrStm) {
    struct Case {
        const char* instruction;
        std::uint32_t word;
        unsigned extra;
    };
    const Case cases[] = {
        {"ldmia r1!, {r3-r6}", 0xE8B10078, 3},
        {"stmia r0!, {r7-r10}", 0xE8A00780, 3},
        {"push {r4-r11, lr}", 0xE92D4FF0, 8},
        {"ldmfdeq sp!, {r4}", 0x08BD0010, 0},
        {"ldm r1, {r2-r10} (no write-back)", 0xE89107FC, 8},
        {"ldr r3, [r1], #4", 0xE4913004, 0},
        {"add r7, r7, r5, lsl #16", 0xE0877805, 0},
        {"blx in the unconditional space", 0xFA000000, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(BlockTransferExtraCycles(c.word), c.extra) << c.instruction;
}

}  // namespace
