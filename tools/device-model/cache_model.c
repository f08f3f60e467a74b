/* The resident lines of a round-robin set-associative cache. A bitmap over
 * all line numbers answers "is it resident" in one step; the per-set way
 * arrays say which line a fill evicts. */
#include "cache_model.h"

#include <stdlib.h>

enum {
    kLineCount = 1u << (32 - kCacheLineShift),
};
static const uint32_t kNoLine = UINT32_MAX;

bool CacheInit(CacheModel *cache) {
    for (unsigned set = 0; set < kCacheSets; ++set) {
        for (unsigned way = 0; way < kCacheWays; ++way) cache->way_line[set][way] = kNoLine;
        cache->next_victim[set] = 0;
    }
    cache->resident = calloc(kLineCount / 8, 1);
    return cache->resident != NULL;
}

void CacheFree(CacheModel *cache) {
    free(cache->resident);
    cache->resident = NULL;
}

static bool LineResident(const CacheModel *cache, uint32_t line) {
    return (cache->resident[line >> 3] >> (line & 7)) & 1;
}

bool CacheHolds(const CacheModel *cache, uint32_t address) {
    return LineResident(cache, address >> kCacheLineShift);
}

bool CacheRead(CacheModel *cache, uint32_t address) {
    const uint32_t line = address >> kCacheLineShift;
    if (LineResident(cache, line)) return false;
    const unsigned set = line % kCacheSets;
    const unsigned way = cache->next_victim[set];
    const uint32_t evicted = cache->way_line[set][way];
    if (evicted != kNoLine) cache->resident[evicted >> 3] &= (uint8_t)~(1u << (evicted & 7));
    cache->way_line[set][way] = line;
    cache->resident[line >> 3] |= (uint8_t)(1u << (line & 7));
    cache->next_victim[set] = (way + 1) % kCacheWays;
    return true;
}
