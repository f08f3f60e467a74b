// Throughput of each scanline primitive in each variant that runs here, on
// lines resident in cache, with even and odd source starts, beside memcpy of
// the 640 destination bytes as the floor. Compare the figures of one run
// only.
#include "bench_lines.h"
#include "line/line_variants.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <string>

namespace {

void MemcpyFloor(benchmark::State& state) {
    BenchLines& l = SharedBenchLines();
    for (auto _ : state) {
        std::memcpy(l.dst, l.a, kLineBytes);
        benchmark::DoNotOptimize(l.dst);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * kLineBytes);
}

void Blend(benchmark::State& state, LineBlend blend, int source_offset) {
    BenchLines& l = SharedBenchLines();
    for (auto _ : state) {
        blend(l.dst, l.a + source_offset, l.b + source_offset);
        benchmark::DoNotOptimize(l.dst);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * kLineBytes);
}

void Shift(benchmark::State& state, LineShift shift) {
    BenchLines& l = SharedBenchLines();
    for (auto _ : state) {
        shift(l.dst, l.a);
        benchmark::DoNotOptimize(l.dst);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * kLineBytes);
}

int RegisterAll() {
    benchmark::RegisterBenchmark("memcpy/640", MemcpyFloor);
    for (int v = 0; v < line_variant_count; ++v) {
        const LinePrimitives& set = *line_variants[v];
        if (!set.runs_here()) continue;
        const std::string prefix = std::string(set.name) + "/";
        const struct {
            const char* name;
            LineBlend* fn;
        } blends[] = {{"Add", set.add},
                      {"Sub", set.sub},
                      {"MaskFgBg", set.mask_fg_bg},
                      {"MAdd_MixFgBg", set.madd_mix_fg_bg},
                      {"MSub_MixFgBg", set.msub_mix_fg_bg}};
        for (const auto& b : blends) {
            benchmark::RegisterBenchmark((prefix + b.name + "/even").c_str(), Blend, b.fn, 0);
            benchmark::RegisterBenchmark((prefix + b.name + "/odd").c_str(), Blend, b.fn, 1);
        }
        benchmark::RegisterBenchmark((prefix + "ShiftLeft").c_str(), Shift, set.shift_left);
        benchmark::RegisterBenchmark((prefix + "ShiftLeft2x").c_str(), Shift, set.shift_left_2x);
        benchmark::RegisterBenchmark((prefix + "ShiftLeft4x").c_str(), Shift, set.shift_left_4x);
    }
    return 0;
}

const int registered = RegisterAll();

}  // namespace
