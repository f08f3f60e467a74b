/* A set-associative cache of 32-byte lines, the organisation of the
 * ARM920T's instruction and data caches (16 KB, 64 ways, so 8 sets chosen
 * by address bits 5-7), with its two replacements: round-robin (each set's
 * ways in turn) and pseudo-random (one generator for all sets, the core's
 * default), and its two dirty bits per line, one per half-line of four
 * words. A set's empty ways are filled first, in order.
 *
 * It holds only which lines are resident and which halves are dirty, for
 * 32-bit addresses. A read that misses fills the line into the victim way
 * of its set, and says what that victim held dirty; a write changes only a
 * resident line (the ARM920T does not allocate on writes); a look-up
 * changes nothing. */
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
    kCacheHalfLineBytes = 16,
    kCacheWays = 64,
    kCacheSets = 8,
    /* The residency map's pages: one byte per line, allocated as touched. */
    kCachePageShift = 15,
    kCachePages = 1u << (32 - kCacheLineShift - kCachePageShift),
};

typedef enum CacheReplacement {
    kReplaceRoundRobin,
    kReplaceRandom,
} CacheReplacement;

typedef struct CacheModel {
    CacheReplacement replacement;
    uint32_t way_line[kCacheSets][kCacheWays]; /* line number held, or kNoLine */
    uint8_t way_dirty[kCacheSets][kCacheWays]; /* bit 0: first half dirty, bit 1: second */
    unsigned filled_ways[kCacheSets];
    unsigned next_victim[kCacheSets]; /* round-robin */
    uint32_t random_state;                     /* pseudo-random */
    uint8_t *way_of_line[kCachePages];         /* way + 1 of a resident line, else 0 */
    bool out_of_memory;
} CacheModel;

/* What a fill evicted: the dirty words of the victim (0, 4 or 8) and the
 * address of the first of them. */
typedef struct CacheEviction {
    unsigned dirty_words;
    uint32_t address;
} CacheEviction;

/* An empty cache. */
void CacheInit(CacheModel *cache, CacheReplacement replacement);
void CacheFree(CacheModel *cache);

/* Whether the line holding `address` is resident. */
bool CacheHolds(const CacheModel *cache, uint32_t address);

/* A read of `address`: true if it missed, in which case its line has
 * replaced the victim of its set and `evicted` says what had to be written
 * back. */
bool CacheRead(CacheModel *cache, uint32_t address, CacheEviction *evicted);

/* A write of `address`: true if it hit, in which case its half-line is now
 * dirty; a miss changes nothing. */
bool CacheWrite(CacheModel *cache, uint32_t address);

/* Whether a residency page could not be allocated (every later answer
 * about its lines is "not resident"). */
bool CacheOutOfMemory(const CacheModel *cache);

#ifdef __cplusplus
}
#endif

#endif
