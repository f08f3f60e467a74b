/* The resident lines of a set-associative cache. A map from line number
 * to way (pages of it allocated as the program touches them) answers "is
 * it resident, and where" in one step; the per-set way arrays say which
 * line a fill evicts. */
#include "tools/device-model/models/cache_model.h"

#include <stdlib.h>
#include <string.h>

static const uint32_t kNoLine = UINT32_MAX;
enum { kPageLines = 1u << kCachePageShift };

void CacheInit(CacheModel *cache, CacheReplacement replacement) {
    memset(cache, 0, sizeof *cache);
    cache->replacement = replacement;
    cache->random_state = 1;
    for (unsigned set = 0; set < kCacheSets; ++set)
        for (unsigned way = 0; way < kCacheWays; ++way) cache->way_line[set][way] = kNoLine;
}

void CacheFree(CacheModel *cache) {
    for (unsigned page = 0; page < kCachePages; ++page) {
        free(cache->way_of_line[page]);
        cache->way_of_line[page] = NULL;
    }
}

/* way + 1 of a resident line, else 0. */
static unsigned WayOf(const CacheModel *cache, uint32_t line) {
    const uint8_t *page = cache->way_of_line[line >> kCachePageShift];
    return page == NULL ? 0 : page[line & (kPageLines - 1)];
}

static void SetWayOf(CacheModel *cache, uint32_t line, unsigned way_plus_one) {
    uint8_t **page = &cache->way_of_line[line >> kCachePageShift];
    if (*page == NULL && (*page = calloc(kPageLines, 1)) == NULL) {
        cache->out_of_memory = true;
        return;
    }
    (*page)[line & (kPageLines - 1)] = (uint8_t)way_plus_one;
}

/* A 32-bit Galois LFSR: any fixed sequence without a short period serves. */
static unsigned RandomWay(CacheModel *cache) {
    const uint32_t s = cache->random_state;
    cache->random_state = (s >> 1) ^ (-(s & 1u) & 0xA3000000u);
    return cache->random_state % kCacheWays;
}

/* An empty way first, so that either replacement starts from a full set. */
static unsigned Victim(CacheModel *cache, unsigned set) {
    if (cache->filled_ways[set] < kCacheWays) return cache->filled_ways[set]++;
    if (cache->replacement == kReplaceRandom) return RandomWay(cache);
    const unsigned way = cache->next_victim[set];
    cache->next_victim[set] = (way + 1) % kCacheWays;
    return way;
}

bool CacheHolds(const CacheModel *cache, uint32_t address) {
    return WayOf(cache, address >> kCacheLineShift) != 0;
}

bool CacheRead(CacheModel *cache, uint32_t address, CacheEviction *evicted) {
    const uint32_t line = address >> kCacheLineShift;
    evicted->dirty_words = 0;
    evicted->address = 0;
    if (WayOf(cache, line) != 0) return false;
    const unsigned set = line % kCacheSets;
    const unsigned way = Victim(cache, set);
    const uint32_t old = cache->way_line[set][way];
    if (old != kNoLine) {
        const unsigned dirty = cache->way_dirty[set][way];
        const uint32_t base = old << kCacheLineShift;
        evicted->dirty_words = (dirty & 1 ? 4u : 0u) + (dirty & 2 ? 4u : 0u);
        evicted->address = dirty == 2 ? base + kCacheHalfLineBytes : base;
        SetWayOf(cache, old, 0);
    }
    cache->way_line[set][way] = line;
    cache->way_dirty[set][way] = 0;
    SetWayOf(cache, line, way + 1);
    return true;
}

bool CacheWrite(CacheModel *cache, uint32_t address) {
    const uint32_t line = address >> kCacheLineShift;
    const unsigned way_plus_one = WayOf(cache, line);
    if (way_plus_one == 0) return false;
    const unsigned half = (address >> 4) & 1;
    cache->way_dirty[line % kCacheSets][way_plus_one - 1] |= (uint8_t)(1u << half);
    return true;
}

bool CacheOutOfMemory(const CacheModel *cache) { return cache->out_of_memory; }
