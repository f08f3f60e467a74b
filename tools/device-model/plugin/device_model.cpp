// The device model: a qemu-arm plugin that measures each frame of a
// profiling program as the GP2X's ARM920T at 200 MHz, its caches and its
// SDRAM would run it.
//
//   qemu-arm -cpu arm926 -plugin libplayfield-device-model.so,marker=ADDR,end=ADDR,fb=ADDR,out=FILE[,NAME=VALUE...] PROGRAM
//
// A frame runs from one entry into the function at `marker` (called before
// every frame) to the next; the function at `end` is called once after the
// last frame's marker. FILE is written only if the program reaches `end`:
// a line "# NAME=VALUE ..." with every parameter, then one line per frame
// from frame 0, in the columns of kColumns below.
//
// The core: one cycle per instruction executed, condition passed or not;
// one more per register beyond the first of an ldm or stm; `branch` more
// for every change of flow (a branch taken, a load or move of pc). Both
// caches are the ARM920T's (cache_model.h), with `replacement` random (the
// core's default) or round-robin: the instruction cache fills on a fetch
// that misses, the data cache on a read that misses, writing back what the
// fill evicts dirty; a store that hits marks its half-line dirty, one that
// misses goes to the write buffer. Memory, the bus and the write buffer
// are memory_model.h's, priced by `fill`, `row`, `word`, `row_bytes` and
// `banks`.
//
// The `fb_bytes` bytes from `fb` are the framebuffer, mapped as `fb_map`:
// uncached (neither cached nor buffered: each store waits for the bus),
// bufferable (stores through the write buffer, reads uncached) or cached
// (as all other memory: write-back, read-allocate).
//
// The model reads ARM-state code only and one vCPU.
#include <cinttypes>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <memory>
#include <string>

#include "hosted/output_file.h"
#include "tools/device-model/models/cache_model.h"
#include "tools/device-model/models/memory_model.h"
#include "tools/device-model/plugin/arm_block_transfer.h"
#include "tools/device-model/plugin/qemu_plugin_api.h"

QEMU_PLUGIN_EXPORT int qemu_plugin_version = QEMU_PLUGIN_VERSION;

namespace {

enum class FramebufferMap { uncached, bufferable, cached };

constexpr unsigned kNoRowChange = UINT_MAX;

struct Parameters {
    uint64_t branch = 2;
    // The row change has no default: it is the calibration's one fitted
    // price, which report.py fits on every run and always passes.
    MemoryCosts memory = {/*fill=*/22, /*row_change=*/kNoRowChange, /*word=*/2, /*row_bytes=*/2048, /*banks=*/4};
    CacheReplacement replacement = kReplaceRandom;
    FramebufferMap fb_map = FramebufferMap::uncached;
    uint64_t fb = 0;
    uint64_t fb_bytes = 153600;
};

// What one frame counts, in the order of the frame lines' columns.
struct Counts {
    uint64_t instructions;
    uint64_t block_extra;
    uint64_t taken_branches;
    uint64_t loads;
    uint64_t stores;
    uint64_t icache_fills;
    uint64_t dcache_fills;
    MemoryCounts memory;
    uint64_t cycles;
};

constexpr const char* kColumns =
    "instructions block_extra taken_branches loads stores icache_fills dcache_fills reads reads_changing_row "
    "writes_changing_row written_words written_back_words read_wait write_wait cycles";

// A translation block as the model sees it: where it starts and where its
// successor would start without a change of flow, its code lines, and its
// cycles before any waiting.
struct Block {
    uint32_t start;
    uint32_t end;
    uint32_t first_line;
    uint32_t lines;
    uint32_t instructions;
    uint32_t block_extra;
};

struct Model {
    Parameters parameters;
    uint64_t marker = 0;
    uint64_t end_marker = 0;
    std::unique_ptr<OutputFile> out;
    std::string frames;  // the frame lines so far
    bool in_frame = false;
    bool ended = false;

    CacheModel instruction_cache;
    CacheModel data_cache;
    MemoryModel memory;
    std::deque<Block> blocks;

    Counts total{};
    Counts at_frame_start{};
    uint64_t now = 0;         // the core's cycle
    uint64_t block_base = 0;  // the cycle the executing block began at, before its own waits
    uint64_t block_wait = 0;  // cycles waited since
    uint64_t next_start = UINT64_MAX;
    // The previous data access: its block execution, instruction and word.
    uint64_t block_serial = 0;
    uintptr_t last_instruction = 0;
    uint64_t last_serial = 0;
    uint64_t last_address = 0;
    uint64_t last_word = 0;
};

Model model;

void AppendFrame() {
    const Counts& a = model.at_frame_start;
    Counts b = model.total;
    b.memory = model.memory.counts;
    b.cycles = model.now;
    const uint64_t columns[] = {
        b.instructions - a.instructions,
        b.block_extra - a.block_extra,
        b.taken_branches - a.taken_branches,
        b.loads - a.loads,
        b.stores - a.stores,
        b.icache_fills - a.icache_fills,
        b.dcache_fills - a.dcache_fills,
        b.memory.reads - a.memory.reads,
        b.memory.reads_changing_row - a.memory.reads_changing_row,
        b.memory.writes_changing_row - a.memory.writes_changing_row,
        b.memory.written_words - a.memory.written_words,
        b.memory.written_back_words - a.memory.written_back_words,
        b.memory.read_wait - a.memory.read_wait,
        b.memory.write_wait - a.memory.write_wait,
        b.cycles - a.cycles,
    };
    std::string line;
    for (uint64_t value : columns) line += (line.empty() ? "" : " ") + std::to_string(value);
    model.frames += line + "\n";
}

void OnMarker(unsigned int, void*) {
    if (model.in_frame) AppendFrame();
    model.at_frame_start = model.total;
    model.at_frame_start.memory = model.memory.counts;
    model.at_frame_start.cycles = model.now;
    model.in_frame = true;
}

void OnEnd(unsigned int, void*) { model.ended = true; }

void Wait(uint64_t cycles) {
    model.now += cycles;
    model.block_wait += cycles;
}

void OnBlockExecuted(unsigned int, void* userdata) {
    const Block& block = *static_cast<const Block*>(userdata);
    if (block.start != model.next_start && model.next_start != UINT64_MAX) {
        model.total.taken_branches += 1;
        model.now += model.parameters.branch;
    }
    model.next_start = block.end;
    model.block_serial += 1;
    model.block_wait = 0;
    for (uint32_t i = 0; i < block.lines; ++i) {
        const uint32_t address = (block.first_line + i) << kCacheLineShift;
        CacheEviction evicted;
        if (!CacheRead(&model.instruction_cache, address, &evicted)) continue;
        model.total.icache_fills += 1;
        Wait(MemoryRead(&model.memory, model.now, address));
    }
    model.block_base = model.now;
    model.now += block.instructions + block.block_extra;
    model.total.instructions += block.instructions;
    model.total.block_extra += block.block_extra;
}

bool InFramebuffer(uint64_t address) {
    return address >= model.parameters.fb && address - model.parameters.fb < model.parameters.fb_bytes;
}

void Load(uint64_t now, uint32_t address, bool framebuffer) {
    model.total.loads += 1;
    if (framebuffer && model.parameters.fb_map != FramebufferMap::cached) {
        Wait(MemoryRead(&model.memory, now, address));
        return;
    }
    CacheEviction evicted;
    if (!CacheRead(&model.data_cache, address, &evicted)) return;
    model.total.dcache_fills += 1;
    Wait(MemoryRead(&model.memory, now, address));
    if (evicted.dirty_words > 0) MemoryWriteBack(&model.memory, model.now, evicted.address, evicted.dirty_words);
}

void Store(uint64_t now, uint32_t address, bool framebuffer, bool continues) {
    model.total.stores += 1;
    if (framebuffer && model.parameters.fb_map == FramebufferMap::uncached) {
        Wait(MemoryUnbufferedWrite(&model.memory, now, address, continues));
        return;
    }
    const bool cached = !framebuffer || model.parameters.fb_map == FramebufferMap::cached;
    if (cached && CacheWrite(&model.data_cache, address)) return;
    Wait(MemoryBufferedWrite(&model.memory, now, address, continues));
}

// A memory access's userdata: its instruction's cycle offset in the block
// above 16 bits, the instruction's index below.
void* PackInstruction(uint32_t offset, uint32_t index) {
    return reinterpret_cast<void*>((static_cast<uintptr_t>(offset) << 16) | index);
}

// One callback for both directions: qemu 7.2 does not keep callbacks
// registered for reads apart from those registered for writes.
void OnMemoryAccess(unsigned int, qemu_plugin_meminfo_t info, uint64_t vaddr, void* userdata) {
    const uintptr_t instruction = reinterpret_cast<uintptr_t>(userdata);
    const bool same_instruction = instruction == model.last_instruction && model.block_serial == model.last_serial;
    const bool continues = same_instruction && vaddr == model.last_address + 4;
    const uint64_t word = same_instruction ? model.last_word + 1 : 0;
    model.last_instruction = instruction;
    model.last_serial = model.block_serial;
    model.last_address = vaddr;
    model.last_word = word;

    const uint64_t now = model.block_base + model.block_wait + (instruction >> 16) + word;
    const uint32_t address = static_cast<uint32_t>(vaddr);
    if (qemu_plugin_mem_is_store(info))
        Store(now, address, InFramebuffer(vaddr), continues);
    else
        Load(now, address, InFramebuffer(vaddr));
}

void OnTranslate(qemu_plugin_id_t, struct qemu_plugin_tb* tb) {
    const size_t count = qemu_plugin_tb_n_insns(tb);
    if (count == 0) return;
    const uint64_t start = qemu_plugin_tb_vaddr(tb);
    if (start == model.marker) qemu_plugin_register_vcpu_tb_exec_cb(tb, OnMarker, QEMU_PLUGIN_CB_NO_REGS, nullptr);
    if (start == model.end_marker) qemu_plugin_register_vcpu_tb_exec_cb(tb, OnEnd, QEMU_PLUGIN_CB_NO_REGS, nullptr);

    const struct qemu_plugin_insn* last = qemu_plugin_tb_get_insn(tb, count - 1);
    const uint64_t end = qemu_plugin_insn_vaddr(last) + qemu_plugin_insn_size(last);
    Block& block = model.blocks.emplace_back();
    block.start = static_cast<uint32_t>(start);
    block.end = static_cast<uint32_t>(end);
    block.first_line = static_cast<uint32_t>(start >> kCacheLineShift);
    block.lines = static_cast<uint32_t>(((end - 1) >> kCacheLineShift) - block.first_line + 1);
    block.instructions = static_cast<uint32_t>(count);
    block.block_extra = 0;

    uint32_t offset = 0;
    for (size_t i = 0; i < count; ++i) {
        struct qemu_plugin_insn* insn = qemu_plugin_tb_get_insn(tb, i);
        uint32_t word = 0;
        unsigned extra = 0;
        if (qemu_plugin_insn_size(insn) == sizeof word) {
            std::memcpy(&word, qemu_plugin_insn_data(insn), sizeof word);
            extra = BlockTransferExtraCycles(word);
        }
        qemu_plugin_register_vcpu_mem_cb(insn, OnMemoryAccess, QEMU_PLUGIN_CB_NO_REGS, QEMU_PLUGIN_MEM_RW,
                                         PackInstruction(offset, static_cast<uint32_t>(i)));
        offset += 1 + extra;
        block.block_extra += extra;
    }
    qemu_plugin_register_vcpu_tb_exec_cb(tb, OnBlockExecuted, QEMU_PLUGIN_CB_NO_REGS, &block);
}

void OnExit(qemu_plugin_id_t, void*) {
    std::string failure;
    if (!model.ended)
        failure = "the program ended before its last frame; " + model.out->path() + " not written";
    else if (CacheOutOfMemory(&model.instruction_cache) || CacheOutOfMemory(&model.data_cache))
        failure = "out of memory for the cache maps; " + model.out->path() + " not written";
    else if ((failure = model.out->Write(model.frames.data(), model.frames.size())).empty())
        failure = model.out->Commit();
    if (!failure.empty()) std::fprintf(stderr, "device model: %s\n", failure.c_str());
    model.out.reset();
    CacheFree(&model.instruction_cache);
    CacheFree(&model.data_cache);
}

bool ParseNumber(const char* text, uint64_t* value) {
    char* end = nullptr;
    *value = std::strtoull(text, &end, 0);
    return *text != '\0' && *end == '\0' && *text != '-';
}

bool ParseUnsigned(const char* text, unsigned* value) {
    uint64_t wide = 0;
    if (!ParseNumber(text, &wide) || wide > UINT32_MAX) return false;
    *value = static_cast<unsigned>(wide);
    return true;
}

template <typename Value>
struct Word {
    const char* name;
    Value value;
};
constexpr Word<FramebufferMap> kMaps[] = {
    {"uncached", FramebufferMap::uncached},
    {"bufferable", FramebufferMap::bufferable},
    {"cached", FramebufferMap::cached},
};
constexpr Word<CacheReplacement> kReplacements[] = {
    {"random", kReplaceRandom},
    {"round-robin", kReplaceRoundRobin},
};

template <typename Value, size_t n>
bool ParseWord(const char* text, const Word<Value> (&words)[n], Value* value) {
    for (const Word<Value>& word : words) {
        if (std::strcmp(text, word.name) != 0) continue;
        *value = word.value;
        return true;
    }
    return false;
}

template <typename Value, size_t n>
const char* NameOf(Value value, const Word<Value> (&words)[n]) {
    for (const Word<Value>& word : words)
        if (word.value == value) return word.name;
    return "?";
}

// One "name=value" argument into the model; false if it is none.
bool ParseArgument(const char* argument, const char** out_path) {
    const char* equals = std::strchr(argument, '=');
    if (equals == nullptr) return false;
    const std::string name(argument, equals);
    const char* value = equals + 1;
    Parameters& p = model.parameters;
    if (name == "marker") return ParseNumber(value, &model.marker);
    if (name == "end") return ParseNumber(value, &model.end_marker);
    if (name == "out") return *(*out_path = value) != '\0';
    if (name == "fb") return ParseNumber(value, &p.fb);
    if (name == "fb_bytes") return ParseNumber(value, &p.fb_bytes);
    if (name == "fb_map") return ParseWord(value, kMaps, &p.fb_map);
    if (name == "replacement") return ParseWord(value, kReplacements, &p.replacement);
    if (name == "branch") return ParseNumber(value, &p.branch);
    if (name == "fill") return ParseUnsigned(value, &p.memory.fill);
    if (name == "row") return ParseUnsigned(value, &p.memory.row_change);
    if (name == "word") return ParseUnsigned(value, &p.memory.word);
    if (name == "row_bytes") return ParseUnsigned(value, &p.memory.row_bytes);
    if (name == "banks") return ParseUnsigned(value, &p.memory.banks);
    return false;
}

std::string ParameterLine() {
    const Parameters& p = model.parameters;
    char line[512];
    std::snprintf(line, sizeof line,
                  "# branch=%" PRIu64 " fill=%u row=%u word=%u row_bytes=%u banks=%u replacement=%s fb=0x%" PRIx64
                  " fb_bytes=%" PRIu64 " fb_map=%s\n# %s\n",
                  p.branch, p.memory.fill, p.memory.row_change, p.memory.word, p.memory.row_bytes, p.memory.banks,
                  NameOf(p.replacement, kReplacements), p.fb, p.fb_bytes, NameOf(p.fb_map, kMaps), kColumns);
    return line;
}

}  // namespace

QEMU_PLUGIN_EXPORT int qemu_plugin_install(qemu_plugin_id_t id, const qemu_info_t* info, int argc, char** argv) {
    const char* out_path = nullptr;
    for (int i = 0; i < argc; ++i) {
        if (!ParseArgument(argv[i], &out_path)) {
            std::fprintf(stderr, "device model: unknown or malformed argument '%s'\n", argv[i]);
            return -1;
        }
    }
    if (info->system_emulation || model.marker == 0 || model.end_marker == 0 || model.parameters.fb == 0 ||
        model.parameters.memory.row_change == kNoRowChange || out_path == nullptr) {
        std::fprintf(stderr, "device model: runs under qemu-arm and needs marker=, end=, fb=, row= and out=\n");
        return -1;
    }
    if (!MemoryCostsValid(&model.parameters.memory)) {
        std::fprintf(stderr, "device model: row_bytes must be a power of two from 4, banks from 1 to %d\n",
                     kMemoryMaxBanks);
        return -1;
    }
    model.out = std::make_unique<OutputFile>(out_path);
    if (const std::string failure = model.out->Open(); !failure.empty()) {
        std::fprintf(stderr, "device model: %s\n", failure.c_str());
        return -1;
    }
    model.frames = ParameterLine();
    CacheInit(&model.instruction_cache, model.parameters.replacement);
    CacheInit(&model.data_cache, model.parameters.replacement);
    MemoryInit(&model.memory, &model.parameters.memory);
    qemu_plugin_register_vcpu_tb_trans_cb(id, OnTranslate);
    qemu_plugin_register_atexit_cb(id, OnExit, nullptr);
    return 0;
}
