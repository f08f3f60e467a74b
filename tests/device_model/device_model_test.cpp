// The parts of the device model its figures rest on: the ARM920T-like
// caches (16 KB, 64 ways of 8 sets of 32-byte lines, round-robin or random
// replacement, dirty half-lines, nothing allocated by a look-up or a
// write), the memory behind them (SDRAM's open rows, the write buffer, the
// bus's order) and the extra cycles of block transfers.
#include "tools/device-model/models/cache_model.h"
#include "tools/device-model/models/memory_model.h"
#include "tools/device-model/plugin/arm_block_transfer.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

// The address of line `k` of set `set`: consecutive lines of one set lie
// kCacheSets lines apart.
std::uint32_t LineOfSet(unsigned set, unsigned k) {
    return (k * kCacheSets + set) * static_cast<std::uint32_t>(kCacheLineBytes);
}

class CacheModelTest : public testing::TestWithParam<CacheReplacement> {
protected:
    void SetUp() override { CacheInit(&cache_, GetParam()); }
    void TearDown() override {
        EXPECT_FALSE(CacheOutOfMemory(&cache_));
        CacheFree(&cache_);
    }
    bool Read(std::uint32_t address) { return CacheRead(&cache_, address, &evicted_); }
    unsigned ResidentOfSet(unsigned set, unsigned lines) {
        unsigned resident = 0;
        for (unsigned k = 0; k < lines; ++k) resident += CacheHolds(&cache_, LineOfSet(set, k));
        return resident;
    }
    CacheModel cache_;
    CacheEviction evicted_;
};

INSTANTIATE_TEST_SUITE_P(Replacements, CacheModelTest, testing::Values(kReplaceRoundRobin, kReplaceRandom),
                         [](const testing::TestParamInfo<CacheReplacement>& info) {
                             return info.param == kReplaceRandom ? "Random" : "RoundRobin";
                         });

TEST_P(CacheModelTest, AReadFillsTheWholeLineOfItsAddress) {
    EXPECT_TRUE(Read(0x1000));
    EXPECT_FALSE(Read(0x1000 + kCacheLineBytes - 1));
    EXPECT_TRUE(Read(0x1000 + kCacheLineBytes));
    EXPECT_TRUE(Read(0xFFFFFFFC));
    EXPECT_FALSE(Read(0xFFFFFFE0));
}

TEST_P(CacheModelTest, NeitherALookUpNorAWriteAllocates) {
    EXPECT_FALSE(CacheHolds(&cache_, 0x2000));
    EXPECT_FALSE(CacheWrite(&cache_, 0x2000));
    EXPECT_FALSE(CacheHolds(&cache_, 0x2000));
    EXPECT_TRUE(Read(0x2000));
    EXPECT_TRUE(CacheHolds(&cache_, 0x2004));
    EXPECT_TRUE(CacheWrite(&cache_, 0x2004));
}

// A set holds 64 lines, whichever replacement: each fill past them evicts
// exactly one.
TEST_P(CacheModelTest, ASetKeepsSixtyFourLines) {
    for (unsigned k = 0; k < kCacheWays; ++k) EXPECT_TRUE(Read(LineOfSet(3, k))) << k;
    for (unsigned k = 0; k < kCacheWays; ++k) EXPECT_FALSE(Read(LineOfSet(3, k))) << k;
    for (unsigned k = kCacheWays; k < 3 * kCacheWays; ++k) {
        EXPECT_TRUE(Read(LineOfSet(3, k)));
        EXPECT_EQ(ResidentOfSet(3, k + 1), kCacheWays) << k;
    }
}

TEST_P(CacheModelTest, SetsAreFilledApart) {
    for (unsigned k = 0; k < kCacheWays; ++k) Read(LineOfSet(0, k));
    for (unsigned k = 0; k < 2 * kCacheWays; ++k) Read(LineOfSet(1, k));
    EXPECT_EQ(ResidentOfSet(0, kCacheWays), kCacheWays);
}

// An evicted line writes back the halves stores made dirty: none, either
// half alone (from its own first word) or both.
TEST_P(CacheModelTest, AnEvictionWritesBackTheDirtyHalves) {
    struct Case {
        const char* stores;
        std::uint32_t first;  // byte offsets in the line stored to, or kNone
        std::uint32_t second;
        unsigned words;
        std::uint32_t from;
    };
    constexpr std::uint32_t kNone = UINT32_MAX;
    const Case cases[] = {
        {"none", kNone, kNone, 0, 0},
        {"first half", 4, 12, 4, 0},
        {"second half", 16, 28, 4, 16},
        {"both halves", 0, 20, 8, 0},
    };
    for (const Case& c : cases) {
        CacheInit(&cache_, GetParam());
        const std::uint32_t line = LineOfSet(5, 0);
        Read(line);
        for (std::uint32_t offset : {c.first, c.second})
            if (offset != kNone) {
                EXPECT_TRUE(CacheWrite(&cache_, line + offset)) << c.stores;
            }
        for (unsigned k = 1; CacheHolds(&cache_, line); ++k) {
            ASSERT_LT(k, 64 * kCacheWays) << c.stores;
            Read(LineOfSet(5, k));
        }
        EXPECT_EQ(evicted_.dirty_words, c.words) << c.stores;
        if (c.words > 0) {
            EXPECT_EQ(evicted_.address, line + c.from) << c.stores;
        }
        Read(line);
        EXPECT_TRUE(CacheHolds(&cache_, line));
        CacheFree(&cache_);
    }
}

// Round-robin evicts the ways in turn, whatever was read in between.
TEST(CacheReplacement, RoundRobinReplacesTheWaysInTurn) {
    CacheModel cache;
    CacheEviction evicted;
    CacheInit(&cache, kReplaceRoundRobin);
    for (unsigned k = 0; k <= kCacheWays; ++k) CacheRead(&cache, LineOfSet(3, k), &evicted);
    EXPECT_FALSE(CacheHolds(&cache, LineOfSet(3, 0)));
    EXPECT_TRUE(CacheHolds(&cache, LineOfSet(3, 1)));
    EXPECT_TRUE(CacheRead(&cache, LineOfSet(3, 0), &evicted));
    EXPECT_FALSE(CacheHolds(&cache, LineOfSet(3, 1)));
    EXPECT_FALSE(CacheRead(&cache, LineOfSet(3, 2), &evicted));
    CacheFree(&cache);
}

// Random replacement keeps some of a set's old lines through a sweep of
// 64 new ones, where round-robin keeps none.
TEST(CacheReplacement, RandomKeepsSomeOldLinesThroughASweep) {
    for (CacheReplacement replacement : {kReplaceRoundRobin, kReplaceRandom}) {
        CacheModel cache;
        CacheEviction evicted;
        CacheInit(&cache, replacement);
        for (unsigned k = 0; k < 2 * kCacheWays; ++k) CacheRead(&cache, LineOfSet(2, k), &evicted);
        unsigned old_kept = 0;
        for (unsigned k = 0; k < kCacheWays; ++k) old_kept += CacheHolds(&cache, LineOfSet(2, k));
        if (replacement == kReplaceRandom)
            EXPECT_GT(old_kept, 10u);
        else
            EXPECT_EQ(old_kept, 0u);
        CacheFree(&cache);
    }
}

// The memory's prices in the tests: distinct, so a sum tells its terms.
constexpr unsigned kFill = 10;
constexpr unsigned kRow = 100;
constexpr unsigned kWord = 3;
constexpr std::uint32_t kRowBytes = 2048;

class MemoryModelTest : public testing::Test {
protected:
    void Init(unsigned banks) {
        const MemoryCosts costs = {kFill, kRow, kWord, kRowBytes, banks};
        ASSERT_TRUE(MemoryCostsValid(&costs));
        MemoryInit(&memory_, &costs);
    }
    void SetUp() override { Init(4); }
    MemoryModel memory_;
};

TEST_F(MemoryModelTest, CostsAreValidatedForRowsAndBanks) {
    const MemoryCosts valid = {kFill, kRow, kWord, kRowBytes, 4};
    EXPECT_TRUE(MemoryCostsValid(&valid));
    for (unsigned row_bytes : {0u, 2u, 1000u, 2049u}) {
        MemoryCosts costs = valid;
        costs.row_bytes = row_bytes;
        EXPECT_FALSE(MemoryCostsValid(&costs)) << row_bytes;
    }
    for (unsigned banks : {0u, kMemoryMaxBanks + 1u}) {
        MemoryCosts costs = valid;
        costs.banks = banks;
        EXPECT_FALSE(MemoryCostsValid(&costs)) << banks;
    }
}

// A read opens its row: the next in that row costs the fill alone, one in
// another row of the same bank the row change again. With four banks the
// neighbouring row block lies in another bank and leaves the first open;
// with one bank it closes it.
TEST_F(MemoryModelTest, AReadPaysForARowChangeOnly) {
    struct Step {
        std::uint32_t address;
        std::uint64_t four_banks;
        std::uint64_t one_bank;
    };
    const Step steps[] = {
        {0x10000, kFill + kRow, kFill + kRow},
        {0x10000 + kRowBytes - 32, kFill, kFill},
        {0x10000 + kRowBytes, kFill + kRow, kFill + kRow},
        {0x10000, kFill, kFill + kRow},
        {0x10000 + 4 * kRowBytes, kFill + kRow, kFill + kRow},
        {0x10000 + 32, kFill + kRow, kFill + kRow},
    };
    for (unsigned banks : {4u, 1u}) {
        Init(banks);
        std::uint64_t now = 0;
        for (const Step& step : steps) {
            const std::uint64_t wait = MemoryRead(&memory_, now, step.address);
            EXPECT_EQ(wait, banks == 4 ? step.four_banks : step.one_bank) << banks << " banks, " << step.address;
            now += wait;
        }
    }
}

// Four single stores fill the four addresses; the fifth waits until the
// first is written. The words of one store instruction share an address:
// sixteen of them fill the buffer, and the seventeenth waits.
TEST_F(MemoryModelTest, TheWriteBufferHoldsFourAddressesAndSixteenWords) {
    MemoryRead(&memory_, 0, 0x20000);  // opens the row
    const std::uint64_t now = kFill + kRow;
    for (unsigned k = 0; k < kWriteBufferAddresses; ++k)
        EXPECT_EQ(MemoryBufferedWrite(&memory_, now, 0x20000 + 8 * k, false), 0u) << k;
    EXPECT_EQ(MemoryBufferedWrite(&memory_, now, 0x20100, false), kWord);

    Init(4);
    MemoryRead(&memory_, 0, 0x20000);
    for (unsigned k = 0; k < kWriteBufferWords; ++k)
        EXPECT_EQ(MemoryBufferedWrite(&memory_, now + k, 0x20000 + 4 * k, k > 0), 0u) << k;
    const std::uint64_t seventeenth = now + kWriteBufferWords;
    EXPECT_EQ(MemoryBufferedWrite(&memory_, seventeenth, 0x20000 + 4 * kWriteBufferWords, true),
              now + kWriteBufferWords * kWord - seventeenth);
}

// The buffer drains while the core runs on: a store long after the others
// finds it empty, and a read waits only for what is still to be written.
TEST_F(MemoryModelTest, AReadWaitsForTheBufferToDrain) {
    MemoryRead(&memory_, 0, 0x30000);
    const std::uint64_t now = kFill + kRow;
    for (unsigned k = 0; k < 8; ++k) MemoryBufferedWrite(&memory_, now + k, 0x30000 + 4 * k, k > 0);
    EXPECT_EQ(MemoryRead(&memory_, now + 8, 0x30040), now + 8 * kWord + kFill - (now + 8));
    const std::uint64_t later = now + 1000;
    for (unsigned k = 0; k < 20; ++k) EXPECT_EQ(MemoryBufferedWrite(&memory_, later + 100 * k, 0x30080, false), 0u);
    EXPECT_EQ(MemoryRead(&memory_, later + 2000, 0x30040), kFill);
    EXPECT_EQ(memory_.counts.written_words, 28u);
}

// An unbuffered store waits for the buffer and then for its own word; the
// next word of the same instruction extends its transaction.
TEST_F(MemoryModelTest, AnUnbufferedStoreWaitsForItsWord) {
    MemoryRead(&memory_, 0, 0x40000);
    const std::uint64_t now = kFill + kRow;
    MemoryBufferedWrite(&memory_, now, 0x40000, false);
    EXPECT_EQ(MemoryUnbufferedWrite(&memory_, now, 0x40004, false), 2 * kWord);
    EXPECT_EQ(MemoryUnbufferedWrite(&memory_, now + 2 * kWord + 1, 0x40008, true), kWord - 1);
    EXPECT_EQ(MemoryUnbufferedWrite(&memory_, now + 100, 0x40000 + kRowBytes, false), kRow + kWord);
    EXPECT_EQ(memory_.counts.writes_changing_row, 1u);
}

// A write-back holds up no one but the next transaction, and opens its row.
TEST_F(MemoryModelTest, AWriteBackDelaysOnlyTheNextTransaction) {
    MemoryRead(&memory_, 0, 0x50000);
    const std::uint64_t now = kFill + kRow;
    MemoryWriteBack(&memory_, now, 0x50000 + kRowBytes, 8);
    EXPECT_EQ(MemoryRead(&memory_, now, 0x50020), kRow + 8 * kWord + kFill);
    EXPECT_EQ(memory_.counts.written_back_words, 8u);
    EXPECT_EQ(memory_.counts.reads_changing_row, 1u);
    EXPECT_EQ(memory_.counts.writes_changing_row, 1u);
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
