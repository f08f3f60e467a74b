// Throughput of each scanline primitive (line_primitives.def) in each variant that runs here, on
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

void Blend(benchmark::State& state, LineBlend* blend, int source_offset) {
    BenchLines& l = SharedBenchLines();
    for (auto _ : state) {
        blend(l.dst, l.a + source_offset, l.b + source_offset);
        benchmark::DoNotOptimize(l.dst);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * kLineBytes);
}

void Blend4(benchmark::State& state, LineBlend4* blend, int source_offset) {
    BenchLines& l = SharedBenchLines();
    const int o = source_offset;
    for (auto _ : state) {
        blend(l.dst, l.a + o, l.b + o, l.c + o, l.d + o);
        benchmark::DoNotOptimize(l.dst);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * kLineBytes);
}

void Blend8(benchmark::State& state, LineBlend8* blend, int source_offset) {
    BenchLines& l = SharedBenchLines();
    const int o = source_offset;
    const std::uint16_t* const sources[8] = {l.a + o, l.b + o, l.c + o, l.d + o, l.e + o, l.f + o, l.g + o, l.h + o};
    for (auto _ : state) {
        blend(l.dst, sources);
        benchmark::DoNotOptimize(l.dst);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * kLineBytes);
}

void Shift(benchmark::State& state, LineShift* shift) {
    BenchLines& l = SharedBenchLines();
    for (auto _ : state) {
        shift(l.dst, l.a);
        benchmark::DoNotOptimize(l.dst);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * kLineBytes);
}

// Blends with even and odd source starts; shifts, whose lines are aligned.
template <typename Fn>
void RegisterEvenAndOdd(const std::string& name, void (*run)(benchmark::State&, Fn*, int), Fn* fn) {
    benchmark::RegisterBenchmark((name + "/even").c_str(), run, fn, 0);
    benchmark::RegisterBenchmark((name + "/odd").c_str(), run, fn, 1);
}
void RegisterBlend(const std::string& name, LineBlend* fn) { RegisterEvenAndOdd(name, Blend, fn); }
void RegisterBlend4(const std::string& name, LineBlend4* fn) { RegisterEvenAndOdd(name, Blend4, fn); }
void RegisterBlend8(const std::string& name, LineBlend8* fn) { RegisterEvenAndOdd(name, Blend8, fn); }
void RegisterShift(const std::string& name, LineShift* fn) { benchmark::RegisterBenchmark(name.c_str(), Shift, fn); }

int RegisterAll() {
    benchmark::RegisterBenchmark("memcpy/640", MemcpyFloor);
    for (int v = 0; v < line_variant_count; ++v) {
        const LinePrimitives& set = *line_variants[v];
        if (!set.runs_here()) continue;
        const std::string prefix = std::string(set.name) + "/";
#define LINE_PRIMITIVE(symbol, member, kind, short_name) Register##kind(prefix + #short_name, set.member);
#include "line/line_primitives.def"
#undef LINE_PRIMITIVE
    }
    return 0;
}

const int registered = RegisterAll();

}  // namespace
