/* The device model: a qemu-arm plugin that measures each frame of a
 * profiling program as the GP2X's ARM920T at 200 MHz would run it.
 *
 *   qemu-arm -cpu arm926 -plugin libplayfield-device-model.so,marker=ADDR,out=FILE[,fill=N] PROGRAM
 *
 * A frame runs from one entry into the function at ADDR (the program's
 * marker, called before every frame) to the next; what runs before the
 * first entry and after the last is not counted. FILE receives one line per
 * frame, in order from frame 0:
 *
 *   instructions block_extra loads stores icache_misses dcache_read_misses dcache_write_misses cycles
 *   fill_row_changes sdram_write_words write_row_changes dirty_halves_written
 *
 * instructions: every instruction executed, conditions passed or not;
 * block_extra: the extra cycles of ldm/stm, one per register beyond the
 * first; loads, stores: memory accesses, one per word of a block transfer;
 * the misses of two caches as cache_model.h describes, the instruction
 * cache filled on every fetch that misses, the data cache only on reads
 * (writes that miss go to the write buffer); cycles = instructions +
 * block_extra + N per line fill of either cache (N = fill, 30 by default).
 *
 * The SDRAM's rows are counted, not priced (report.sh prices them): the
 * memory is BANKS banks (banks=, 4 by default) of ROW-byte rows (row=, 2048),
 * the bank of an address its row number modulo BANKS, each bank keeping its
 * last row open. fill_row_changes: data-cache fills whose bank had another
 * row open; sdram_write_words: words stored to SDRAM (stores that miss the
 * data cache, every store into the framebuffer region fb=START:LENGTH,
 * which is uncached), write_row_changes: those and the write-backs that
 * found another row open; dirty_halves_written: half-lines (four words)
 * written back when a fill evicts a line stores had made dirty.
 *
 * The model reads ARM-state code only and one vCPU. */
#include <inttypes.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "arm_block_transfer.h"
#include "cache_model.h"
#include "qemu_plugin_api.h"

QEMU_PLUGIN_EXPORT int qemu_plugin_version = QEMU_PLUGIN_VERSION;

typedef struct Counters {
    uint64_t instructions;
    uint64_t block_extra;
    uint64_t loads;
    uint64_t stores;
    uint64_t icache_misses;
    uint64_t dcache_read_misses;
    uint64_t dcache_write_misses;
    uint64_t fill_row_changes;
    uint64_t sdram_write_words;
    uint64_t write_row_changes;
    uint64_t dirty_halves_written;
} Counters;

static Counters total;            /* since program start */
static Counters at_frame_start;   /* `total` when the current frame began */
static bool in_frame;
static uint64_t marker_address;
static uint64_t fill_cycles = 30;
static FILE *frames_out;
static CacheModel instruction_cache;
static CacheModel data_cache;
static uint64_t row_bytes = 2048;
static uint64_t bank_count = 4;
enum { kMaxBanks = 16 };
static uint64_t open_row[kMaxBanks];
static uint64_t framebuffer_start, framebuffer_end;
static uint8_t *dirty_halves; /* two bits per line number: its halves stores made dirty */

static void WriteFrame(void) {
    const Counters *a = &at_frame_start;
    const Counters *b = &total;
    const uint64_t fills = (b->icache_misses - a->icache_misses) + (b->dcache_read_misses - a->dcache_read_misses);
    const uint64_t cycles = (b->instructions - a->instructions) + (b->block_extra - a->block_extra) + fill_cycles * fills;
    fprintf(frames_out,
            "%" PRIu64 " %" PRIu64 " %" PRIu64 " %" PRIu64 " %" PRIu64 " %" PRIu64 " %" PRIu64 " %" PRIu64 " %" PRIu64
            " %" PRIu64 " %" PRIu64 " %" PRIu64 "\n",
            b->instructions - a->instructions, b->block_extra - a->block_extra, b->loads - a->loads,
            b->stores - a->stores, b->icache_misses - a->icache_misses,
            b->dcache_read_misses - a->dcache_read_misses, b->dcache_write_misses - a->dcache_write_misses, cycles,
            b->fill_row_changes - a->fill_row_changes, b->sdram_write_words - a->sdram_write_words,
            b->write_row_changes - a->write_row_changes, b->dirty_halves_written - a->dirty_halves_written);
}

static void OnMarker(unsigned int vcpu_index, void *userdata) {
    (void)vcpu_index;
    (void)userdata;
    if (in_frame) WriteFrame();
    at_frame_start = total;
    in_frame = true;
}

/* A translation block's code lines travel in its callback's userdata: the
 * first line number above 8 bits, the count of lines below. */
static void *PackLines(uint32_t first_line, uint32_t count) {
    return (void *)(((uintptr_t)first_line << 8) | count);
}

static void OnBlockExecuted(unsigned int vcpu_index, void *userdata) {
    (void)vcpu_index;
    const uintptr_t packed = (uintptr_t)userdata;
    const uint32_t first_line = (uint32_t)(packed >> 8);
    const uint32_t count = (uint32_t)(packed & 0xFF);
    for (uint32_t i = 0; i < count; ++i) {
        if (CacheRead(&instruction_cache, (first_line + i) << kCacheLineShift)) total.icache_misses += 1;
    }
}

/* An SDRAM transaction at `address`: true if its bank had another row open. */
static bool OpensRow(uint32_t address) {
    const uint64_t row = address / row_bytes + 1;
    const unsigned bank = (unsigned)(row % bank_count);
    const bool change = open_row[bank] != row;
    open_row[bank] = row;
    return change;
}

static unsigned DirtyHalves(uint32_t line) { return (dirty_halves[line >> 2] >> ((line & 3) * 2)) & 3; }

static void SetDirtyHalves(uint32_t line, unsigned halves) {
    const unsigned shift = (line & 3) * 2;
    dirty_halves[line >> 2] = (uint8_t)((dirty_halves[line >> 2] & ~(3u << shift)) | (halves << shift));
}

/* Before a fill of `address`'s set: writes back the line it will evict. */
static void WriteBackVictim(uint32_t address) {
    const unsigned set = (address >> kCacheLineShift) % kCacheSets;
    const uint32_t victim = data_cache.way_line[set][data_cache.next_victim[set]];
    if (victim == UINT32_MAX) return;
    const unsigned halves = DirtyHalves(victim);
    if (halves == 0) return;
    total.dirty_halves_written += (halves & 1) + (halves >> 1);
    if (OpensRow(victim << kCacheLineShift)) total.write_row_changes += 1;
    SetDirtyHalves(victim, 0);
}

static bool InFramebuffer(uint64_t vaddr) { return vaddr >= framebuffer_start && vaddr < framebuffer_end; }

/* One callback for both directions: qemu 7.2 does not keep callbacks
 * registered for reads apart from those registered for writes. */
static void OnMemoryAccess(unsigned int vcpu_index, qemu_plugin_meminfo_t info, uint64_t vaddr, void *userdata) {
    (void)vcpu_index;
    (void)userdata;
    const uint32_t address = (uint32_t)vaddr;
    if (qemu_plugin_mem_is_store(info)) {
        total.stores += 1;
        if (!InFramebuffer(vaddr) && CacheHolds(&data_cache, address)) {
            const uint32_t line = address >> kCacheLineShift;
            SetDirtyHalves(line, DirtyHalves(line) | (1u << ((address >> 4) & 1)));
            return;
        }
        total.dcache_write_misses += 1;
        total.sdram_write_words += 1;
        if (OpensRow(address)) total.write_row_changes += 1;
    } else {
        total.loads += 1;
        if (InFramebuffer(vaddr)) {
            OpensRow(address);
            return;
        }
        if (CacheHolds(&data_cache, address)) return;
        WriteBackVictim(address);
        CacheRead(&data_cache, address);
        total.dcache_read_misses += 1;
        if (OpensRow(address)) total.fill_row_changes += 1;
    }
}

static void OnTranslate(qemu_plugin_id_t id, struct qemu_plugin_tb *tb) {
    (void)id;
    const size_t count = qemu_plugin_tb_n_insns(tb);
    if (count == 0) return;
    if (qemu_plugin_tb_vaddr(tb) == marker_address)
        qemu_plugin_register_vcpu_tb_exec_cb(tb, OnMarker, QEMU_PLUGIN_CB_NO_REGS, NULL);
    qemu_plugin_register_vcpu_tb_exec_inline(tb, QEMU_PLUGIN_INLINE_ADD_U64, &total.instructions, count);

    const struct qemu_plugin_insn *first = qemu_plugin_tb_get_insn(tb, 0);
    const struct qemu_plugin_insn *last = qemu_plugin_tb_get_insn(tb, count - 1);
    const uint32_t first_line = (uint32_t)(qemu_plugin_insn_vaddr(first) >> kCacheLineShift);
    const uint32_t last_line =
        (uint32_t)((qemu_plugin_insn_vaddr(last) + qemu_plugin_insn_size(last) - 1) >> kCacheLineShift);
    qemu_plugin_register_vcpu_tb_exec_cb(tb, OnBlockExecuted, QEMU_PLUGIN_CB_NO_REGS,
                                         PackLines(first_line, last_line - first_line + 1));

    for (size_t i = 0; i < count; ++i) {
        struct qemu_plugin_insn *insn = qemu_plugin_tb_get_insn(tb, i);
        uint32_t word = 0;
        if (qemu_plugin_insn_size(insn) == sizeof word) {
            memcpy(&word, qemu_plugin_insn_data(insn), sizeof word);
            const unsigned extra = BlockTransferExtraCycles(word);
            if (extra > 0)
                qemu_plugin_register_vcpu_insn_exec_inline(insn, QEMU_PLUGIN_INLINE_ADD_U64, &total.block_extra, extra);
        }
        qemu_plugin_register_vcpu_mem_cb(insn, OnMemoryAccess, QEMU_PLUGIN_CB_NO_REGS, QEMU_PLUGIN_MEM_RW, NULL);
    }
}

static void OnExit(qemu_plugin_id_t id, void *userdata) {
    (void)id;
    (void)userdata;
    fclose(frames_out);
    CacheFree(&instruction_cache);
    CacheFree(&data_cache);
    free(dirty_halves);
}

/* "name=value" with the given name: the value, else NULL. */
static const char *OptionValue(const char *argument, const char *name) {
    const size_t length = strlen(name);
    if (strncmp(argument, name, length) != 0 || argument[length] != '=') return NULL;
    return argument + length + 1;
}

static bool ParseNumber(const char *text, uint64_t *value) {
    char *end = NULL;
    *value = strtoull(text, &end, 0);
    return *text != '\0' && *end == '\0';
}

/* "START:LENGTH": the framebuffer region. */
static bool ParseRange(const char *text) {
    char *end = NULL;
    framebuffer_start = strtoull(text, &end, 0);
    if (end == text || *end != ':') return false;
    const char *length = end + 1;
    framebuffer_end = framebuffer_start + strtoull(length, &end, 0);
    return *length != '\0' && *end == '\0';
}

QEMU_PLUGIN_EXPORT int qemu_plugin_install(qemu_plugin_id_t id, const qemu_info_t *info, int argc, char **argv) {
    const char *out_path = NULL;
    bool have_marker = false;
    for (int i = 0; i < argc; ++i) {
        const char *value;
        if ((value = OptionValue(argv[i], "marker")) != NULL && ParseNumber(value, &marker_address)) {
            have_marker = true;
        } else if ((value = OptionValue(argv[i], "fill")) != NULL && ParseNumber(value, &fill_cycles)) {
        } else if ((value = OptionValue(argv[i], "row")) != NULL && ParseNumber(value, &row_bytes) && row_bytes > 0) {
        } else if ((value = OptionValue(argv[i], "banks")) != NULL && ParseNumber(value, &bank_count) &&
                   bank_count > 0 && bank_count <= kMaxBanks) {
        } else if ((value = OptionValue(argv[i], "fb")) != NULL && ParseRange(value)) {
        } else if ((value = OptionValue(argv[i], "out")) != NULL && *value != '\0') {
            out_path = value;
        } else {
            fprintf(stderr, "device model: unknown or malformed argument '%s'\n", argv[i]);
            return -1;
        }
    }
    if (info->system_emulation || !have_marker || out_path == NULL) {
        fprintf(stderr, "device model: runs under qemu-arm and needs marker=ADDRESS and out=FILE\n");
        return -1;
    }
    frames_out = fopen(out_path, "w");
    if (frames_out == NULL) {
        perror(out_path);
        return -1;
    }
    dirty_halves = calloc((size_t)1 << (32 - kCacheLineShift - 2), 1);
    if (!CacheInit(&instruction_cache) || !CacheInit(&data_cache) || dirty_halves == NULL) {
        fprintf(stderr, "device model: out of memory for the cache maps\n");
        return -1;
    }
    qemu_plugin_register_vcpu_tb_trans_cb(id, OnTranslate);
    qemu_plugin_register_atexit_cb(id, OnExit, NULL);
    return 0;
}
