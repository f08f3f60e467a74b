/* A set-associative cache of 32-byte lines with round-robin replacement,
 * the organisation of the ARM920T's instruction and data caches (16 KB,
 * 64 ways, so 8 sets chosen by address bits 5-7).
 *
 * It holds only which lines are resident, for 32-bit addresses: a read
 * that misses fills the line in the next way of its set in turn; a look-up
 * changes nothing, so a cache that does not allocate on writes models them
 * with CacheHolds. */
#ifndef PLAYFIELD_CACHE_MODEL_H
#define PLAYFIELD_CACHE_MODEL_H

#include <stdbool.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

enum {
    kCacheLineBytes = 32,
    kCacheLineShift = 5,
    kCacheWays = 64,
    kCacheSets = 8,
};

typedef struct CacheModel {
    uint32_t way_line[kCacheSets][kCacheWays]; /* line number held, or kNoLine */
    unsigned next_victim[kCacheSets];
    uint8_t *resident; /* one bit per line number of the 4 GB space */
} CacheModel;

/* An empty cache; false if its residency map cannot be allocated. */
bool CacheInit(CacheModel *cache);
void CacheFree(CacheModel *cache);

/* Whether the line holding `address` is resident. */
bool CacheHolds(const CacheModel *cache, uint32_t address);

/* A read of `address`: true if it missed, in which case its line has
 * replaced the next victim of its set. */
bool CacheRead(CacheModel *cache, uint32_t address);

#ifdef __cplusplus
}
#endif

#endif
