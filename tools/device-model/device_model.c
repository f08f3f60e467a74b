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
 *
 * instructions: every instruction executed, conditions passed or not;
 * block_extra: the extra cycles of ldm/stm, one per register beyond the
 * first; loads, stores: memory accesses, one per word of a block transfer;
 * the misses of two caches as cache_model.h describes, the instruction
 * cache filled on every fetch that misses, the data cache only on reads
 * (writes that miss go to the write buffer); cycles = instructions +
 * block_extra + N per line fill of either cache (N = fill, 30 by default).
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
} Counters;

static Counters total;            /* since program start */
static Counters at_frame_start;   /* `total` when the current frame began */
static bool in_frame;
static uint64_t marker_address;
static uint64_t fill_cycles = 30;
static FILE *frames_out;
static CacheModel instruction_cache;
static CacheModel data_cache;

static void WriteFrame(void) {
    const Counters *a = &at_frame_start;
    const Counters *b = &total;
    const uint64_t fills = (b->icache_misses - a->icache_misses) + (b->dcache_read_misses - a->dcache_read_misses);
    const uint64_t cycles = (b->instructions - a->instructions) + (b->block_extra - a->block_extra) + fill_cycles * fills;
    fprintf(frames_out, "%" PRIu64 " %" PRIu64 " %" PRIu64 " %" PRIu64 " %" PRIu64 " %" PRIu64 " %" PRIu64 " %" PRIu64 "\n",
            b->instructions - a->instructions, b->block_extra - a->block_extra, b->loads - a->loads,
            b->stores - a->stores, b->icache_misses - a->icache_misses,
            b->dcache_read_misses - a->dcache_read_misses, b->dcache_write_misses - a->dcache_write_misses, cycles);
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

/* One callback for both directions: qemu 7.2 does not keep callbacks
 * registered for reads apart from those registered for writes. */
static void OnMemoryAccess(unsigned int vcpu_index, qemu_plugin_meminfo_t info, uint64_t vaddr, void *userdata) {
    (void)vcpu_index;
    (void)userdata;
    if (qemu_plugin_mem_is_store(info)) {
        total.stores += 1;
        if (!CacheHolds(&data_cache, (uint32_t)vaddr)) total.dcache_write_misses += 1;
    } else {
        total.loads += 1;
        if (CacheRead(&data_cache, (uint32_t)vaddr)) total.dcache_read_misses += 1;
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

QEMU_PLUGIN_EXPORT int qemu_plugin_install(qemu_plugin_id_t id, const qemu_info_t *info, int argc, char **argv) {
    const char *out_path = NULL;
    bool have_marker = false;
    for (int i = 0; i < argc; ++i) {
        const char *value;
        if ((value = OptionValue(argv[i], "marker")) != NULL && ParseNumber(value, &marker_address)) {
            have_marker = true;
        } else if ((value = OptionValue(argv[i], "fill")) != NULL && ParseNumber(value, &fill_cycles)) {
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
    if (!CacheInit(&instruction_cache) || !CacheInit(&data_cache)) {
        fprintf(stderr, "device model: out of memory for the cache maps\n");
        return -1;
    }
    qemu_plugin_register_vcpu_tb_trans_cb(id, OnTranslate);
    qemu_plugin_register_atexit_cb(id, OnExit, NULL);
    return 0;
}
