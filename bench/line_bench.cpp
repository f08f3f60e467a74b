// Throughput of each scanline primitive (line_primitives.def) in each variant that runs here, on
// lines resident in cache, with even and odd source starts, beside memcpy of
// the 640 destination bytes as the floor. Compare the figures of one run
// only.
#include "bench/bench_lines.h"
#include "line/line_variants.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cstring>
#include <string>

namespace {

// Times `call(dst)`, which writes the destination line, counting its 640
// bytes.
template <typename Call>
void TimeLine(benchmark::State& state, Call call) {
    BenchLines& l = SharedBenchLines();
    for (auto _ : state) {
        call(l.dst);
        benchmark::DoNotOptimize(l.dst);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * kLineBytes);
}

// The eight source lines, each from pixel `offset`.
std::array<const std::uint16_t*, 8> Sources(int offset) {
    BenchLines& l = SharedBenchLines();
    std::array<const std::uint16_t*, 8> sources;
    for (int s = 0; s < 8; ++s) sources[s] = l.source[s].pixels + offset;
    return sources;
}

void MemcpyFloor(benchmark::State& state) {
    const auto s = Sources(0);
    TimeLine(state, [&](std::uint16_t* dst) { std::memcpy(dst, s[0], kLineBytes); });
}

void Blend(benchmark::State& state, LineBlend* blend, int source_offset) {
    const auto s = Sources(source_offset);
    TimeLine(state, [&](std::uint16_t* dst) { blend(dst, s[0], s[1]); });
}

void Blend4(benchmark::State& state, LineBlend4* blend, int source_offset) {
    const auto s = Sources(source_offset);
    TimeLine(state, [&](std::uint16_t* dst) { blend(dst, s[0], s[1], s[2], s[3]); });
}

void Blend8(benchmark::State& state, LineBlend8* blend, int source_offset) {
    const auto s = Sources(source_offset);
    TimeLine(state, [&](std::uint16_t* dst) { blend(dst, s.data()); });
}

void Shift(benchmark::State& state, LineShift* shift) {
    const auto s = Sources(0);
    TimeLine(state, [&](std::uint16_t* dst) { shift(dst, s[0]); });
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
        if (!set.RunsHere()) continue;
        const std::string prefix = std::string(set.name) + "/";
#define LINE_PRIMITIVE(symbol, member, kind, short_name) Register##kind(prefix + #short_name, set.member);
#include "line/line_primitives.def"
#undef LINE_PRIMITIVE
    }
    return 0;
}

const int registered = RegisterAll();

}  // namespace
