/* The bus, SDRAM's open rows and the write buffer. Transactions are priced
 * when they are issued: the bus takes them in issue order, so each one
 * starts when the bus is free and the core has issued it, and the rows it
 * meets open are those the transactions before it left. */
#include "tools/device-model/models/memory_model.h"

#include <string.h>

bool MemoryCostsValid(const MemoryCosts *costs) {
    const unsigned row = costs->row_bytes;
    return row >= 4 && (row & (row - 1)) == 0 && costs->banks >= 1 && costs->banks <= kMemoryMaxBanks;
}

void MemoryInit(MemoryModel *memory, const MemoryCosts *costs) {
    memset(memory, 0, sizeof *memory);
    memory->costs = *costs;
}

static uint64_t Later(uint64_t a, uint64_t b) { return a > b ? a : b; }

/* The extra cycles of a transaction at `address`, which opens its row. */
static unsigned RowCost(MemoryModel *memory, uint32_t address, uint64_t *changes) {
    const uint32_t block = address / memory->costs.row_bytes;
    const unsigned bank = block % memory->costs.banks;
    const uint32_t row = block / memory->costs.banks;
    if (memory->row_open[bank] && memory->open_row[bank] == row) return 0;
    memory->row_open[bank] = true;
    memory->open_row[bank] = row;
    *changes += 1;
    return memory->costs.row_change;
}

/* Forgets the entries written by `now`. */
static void Retire(MemoryModel *memory, uint64_t now) {
    unsigned done = 0;
    while (done < memory->entry_count && memory->entries[done].done <= now) {
        memory->buffered_words -= memory->entries[done].words;
        ++done;
    }
    if (done == 0) return;
    memory->entry_count -= done;
    memmove(memory->entries, memory->entries + done, memory->entry_count * sizeof memory->entries[0]);
}

/* The bus's own end time for a new transaction of `cost` cycles plus its
 * row change, issued at `now`. */
static uint64_t Issue(MemoryModel *memory, uint64_t now, uint32_t address, unsigned cost, uint64_t *changes) {
    const uint64_t start = Later(now, memory->bus_free);
    memory->bus_free = start + RowCost(memory, address, changes) + cost;
    return memory->bus_free;
}

uint64_t MemoryRead(MemoryModel *memory, uint64_t now, uint32_t address) {
    memory->counts.reads += 1;
    const uint64_t done = Issue(memory, now, address, memory->costs.fill, &memory->counts.reads_changing_row);
    Retire(memory, done);
    memory->counts.read_wait += done - now;
    return done - now;
}

uint64_t MemoryBufferedWrite(MemoryModel *memory, uint64_t now, uint32_t address, bool continues) {
    memory->counts.written_words += 1;
    Retire(memory, now);
    WriteBufferEntry *last = memory->entry_count > 0 ? &memory->entries[memory->entry_count - 1] : NULL;
    const bool joins = continues && last != NULL && last->next_address == address && last->done == memory->bus_free;
    uint64_t wait = 0;
    while (memory->buffered_words == kWriteBufferWords || (!joins && memory->entry_count == kWriteBufferAddresses)) {
        wait = memory->entries[0].done - now;
        Retire(memory, memory->entries[0].done);
    }
    if (joins && memory->entry_count > 0) {
        last = &memory->entries[memory->entry_count - 1];
        memory->bus_free += memory->costs.word;
        last->done = memory->bus_free;
        last->words += 1;
    } else {
        const uint64_t done = Issue(memory, now + wait, address, memory->costs.word, &memory->counts.writes_changing_row);
        memory->entries[memory->entry_count++] = (WriteBufferEntry){0, 1, done};
        last = &memory->entries[memory->entry_count - 1];
    }
    last->next_address = address + 4;
    memory->buffered_words += 1;
    memory->counts.write_wait += wait;
    return wait;
}

uint64_t MemoryUnbufferedWrite(MemoryModel *memory, uint64_t now, uint32_t address, bool continues) {
    memory->counts.written_words += 1;
    uint64_t done;
    if (continues) {
        memory->bus_free += memory->costs.word;
        done = memory->bus_free;
    } else {
        done = Issue(memory, now, address, memory->costs.word, &memory->counts.writes_changing_row);
    }
    Retire(memory, done);
    const uint64_t wait = done > now ? done - now : 0;
    memory->counts.write_wait += wait;
    return wait;
}

void MemoryWriteBack(MemoryModel *memory, uint64_t now, uint32_t address, unsigned words) {
    memory->counts.written_back_words += words;
    Issue(memory, now, address, words * memory->costs.word, &memory->counts.writes_changing_row);
}
