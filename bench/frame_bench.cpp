// Whole frames of each effect, in frames per second (items_per_second), with
// each primitive set that runs here, beside the copy floor of the
// eight-playfield effects: every row copies eight 640-byte source lines
// from eight windows of a 640x480 image (half of them at odd columns) into
// the framebuffer row, the least any eight-layer frame must move. And the
// whole playlist, one cycle from program start per iteration, with each
// set: the figure the web build's module is measured against. And the
// skip: frames a second that SkipFrames moves the demo on by without
// drawing them, from program start (the restart included) by a second at
// 60 frames a second, a cycle, a million and a billion frames.
#include "assets/images.h"
#include "driver/playlist.h"
#include "driver/skip.h"
#include "line/line_variants.h"
#include "screen/screen.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <string>

namespace {

constexpr int kEightLayers = 8;

alignas(64) std::uint8_t framebuffer[kFramebufferBytes];

void SetFramesPerSecond(benchmark::State& state) {
    state.SetItemsProcessed(state.iterations());
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void Frame(benchmark::State& state, int (*screen)(void*), const LinePrimitives* set) {
    UseLinePrimitives(*set);
    for (auto _ : state) {
        screen(framebuffer);
        benchmark::ClobberMemory();
    }
    SetFramesPerSecond(state);
}

void WholePlaylist(benchmark::State& state, const LinePrimitives* set) {
    UseLinePrimitives(*set);
    for (auto _ : state) {
        RestartDemo();
        PlaylistPosition position;
        for (int frame = 0; frame < playlist_cycle_frames; ++frame) PlayNextFrame(position, framebuffer);
        benchmark::ClobberMemory();
    }
    const double frames = static_cast<double>(state.iterations()) * playlist_cycle_frames;
    state.SetItemsProcessed(static_cast<std::int64_t>(frames));
    state.counters["fps"] = benchmark::Counter(frames, benchmark::Counter::kIsRate);
}

void Skip(benchmark::State& state) {
    const std::int64_t frames = state.range(0);
    for (auto _ : state) {
        RestartDemo();
        PlaylistPosition position;
        SkipFrames(position, frames);
        benchmark::DoNotOptimize(position);
        benchmark::ClobberMemory();
    }
    const double skipped = static_cast<double>(state.iterations()) * static_cast<double>(frames);
    state.SetItemsProcessed(static_cast<std::int64_t>(skipped));
    state.counters["fps"] = benchmark::Counter(skipped, benchmark::Counter::kIsRate);
}

void EightLayerCopyFloor(benchmark::State& state) {
    for (auto _ : state) {
        for (int y = 0; y < kScreenHeight; ++y) {
            std::uint8_t* row = framebuffer + y * kScreenStrideBytes;
            for (int k = 0; k < kEightLayers; ++k) {
                const std::uint16_t* line = sinus + (y + 30 * k) * sinus_width + 40 * k + (k & 1);
                std::memcpy(row, line, kScreenStrideBytes);
            }
        }
        benchmark::ClobberMemory();
    }
    SetFramesPerSecond(state);
}

int RegisterAll() {
    benchmark::RegisterBenchmark("frame/copy_floor_8_layers", EightLayerCopyFloor);
    for (const PlaylistEntry& entry : playlist) {
        for (int v = 0; v < line_variant_count; ++v) {
            const LinePrimitives* set = line_variants[v];
            if (!set->RunsHere()) continue;
            benchmark::RegisterBenchmark(("frame/" + std::string(entry.effect->name) + "/" + set->name).c_str(), Frame,
                                         entry.effect->render, set);
        }
    }
    for (int v = 0; v < line_variant_count; ++v) {
        const LinePrimitives* set = line_variants[v];
        if (set->RunsHere())
            benchmark::RegisterBenchmark(("playlist/" + std::string(set->name)).c_str(), WholePlaylist, set);
    }
    benchmark::RegisterBenchmark("skip", Skip)->Arg(60)->Arg(playlist_cycle_frames)->Arg(1'000'000)->Arg(1'000'000'000);
    return 0;
}

const int registered = RegisterAll();

}  // namespace
