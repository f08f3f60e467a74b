/* The memory behind the ARM920T's caches as the device model prices it:
 * one bus to SDRAM that does one transaction at a time, in the order the
 * core issues them, and the core's write buffer in front of it.
 *
 * SDRAM keeps one open row per bank (bank = address / row_bytes modulo
 * banks): a transaction in its bank's open row costs its plain price, one
 * in another row `row_change` cycles more, and leaves that row open.
 * Prices, in core cycles:
 *   a read (a cache line fill, or an uncached read)  fill
 *   a write of n words                                n * word
 *
 * The write buffer holds at most 16 words under at most 4 addresses: the
 * words of one store instruction to consecutive addresses share one
 * address, every other store takes its own. It drains in order over the
 * bus while the core runs on; a store that finds it full waits until its
 * oldest entry is written. A read waits until the buffer is empty (the
 * core does not look into it), then for its own transaction. An
 * unbuffered store waits the same way, then for its own word. A cache's
 * write-back of a dirty line follows the fill that evicted it onto the bus
 * without holding up the core.
 *
 * Every function takes the core's cycle `now` (never decreasing) and
 * returns the cycles the core waits from then. */
#ifndef PLAYFIELD_MEMORY_MODEL_H
#define PLAYFIELD_MEMORY_MODEL_H

#include <stdbool.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

enum {
    kMemoryMaxBanks = 16,
    kWriteBufferWords = 16,
    kWriteBufferAddresses = 4,
};

typedef struct MemoryCosts {
    unsigned fill;       /* an eight-word read from an open row */
    unsigned row_change; /* on top, for a transaction outside its bank's open row */
    unsigned word;       /* per word written */
    unsigned row_bytes;  /* a power of two */
    unsigned banks;      /* 1 to kMemoryMaxBanks */
} MemoryCosts;

/* What the memory did, counted since MemoryInit. */
typedef struct MemoryCounts {
    uint64_t reads;
    uint64_t reads_changing_row;
    uint64_t writes_changing_row; /* write transactions: buffer entries, unbuffered stores, write-backs */
    uint64_t written_words;       /* stores that reached the bus, buffered or not */
    uint64_t written_back_words;
    uint64_t read_wait;  /* cycles the core waited for reads, the drain before them included */
    uint64_t write_wait; /* cycles the core waited for stores: a full buffer, or an unbuffered store */
} MemoryCounts;

typedef struct WriteBufferEntry {
    uint32_t next_address; /* the address a store continuing it would write */
    unsigned words;
    uint64_t done; /* the cycle its last word is written */
} WriteBufferEntry;

typedef struct MemoryModel {
    MemoryCosts costs;
    uint32_t open_row[kMemoryMaxBanks];
    bool row_open[kMemoryMaxBanks];
    uint64_t bus_free; /* the cycle the bus finishes all it has been given */
    WriteBufferEntry entries[kWriteBufferAddresses]; /* oldest first */
    unsigned entry_count;
    unsigned buffered_words;
    MemoryCounts counts;
} MemoryModel;

/* Whether the costs describe a memory (row size a power of two, banks in
 * range). */
bool MemoryCostsValid(const MemoryCosts *costs);

/* An idle memory with every bank closed. */
void MemoryInit(MemoryModel *memory, const MemoryCosts *costs);

/* A line fill or an uncached read of `address`. */
uint64_t MemoryRead(MemoryModel *memory, uint64_t now, uint32_t address);

/* A store of one word at `address` into the write buffer. `continues`: it
 * is the next word of the store instruction that wrote the previous one. */
uint64_t MemoryBufferedWrite(MemoryModel *memory, uint64_t now, uint32_t address, bool continues);

/* A store of one word at `address` that bypasses the buffer; `continues`
 * as above, such a word extends the previous word's transaction. */
uint64_t MemoryUnbufferedWrite(MemoryModel *memory, uint64_t now, uint32_t address, bool continues);

/* A dirty line's `words` words from `address`, written back. */
void MemoryWriteBack(MemoryModel *memory, uint64_t now, uint32_t address, unsigned words);

#ifdef __cplusplus
}
#endif

#endif
