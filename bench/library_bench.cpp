// What a programmer would reach for instead of the blend primitives, on the
// same cached 320-pixel RGB565 lines: SDL2's 50 % surface alpha blit (its
// two-pixels-per-word path for 565 with alpha 128) and pixman's OVER of an
// r5g6b5 line through a 50 % solid mask. Figures count the 640 destination
// bytes, like the primitives'.
#include "bench/bench_lines.h"

#include <SDL.h>
#include <benchmark/benchmark.h>
#include <pixman.h>

namespace {

void Sdl2AlphaBlit(benchmark::State& state) {
    BenchLines& l = SharedBenchLines();
    SDL_Surface* src =
        SDL_CreateRGBSurfaceWithFormatFrom(l.source[0].pixels, 320, 1, 16, kLineBytes, SDL_PIXELFORMAT_RGB565);
    SDL_Surface* dst = SDL_CreateRGBSurfaceWithFormatFrom(l.dst, 320, 1, 16, kLineBytes, SDL_PIXELFORMAT_RGB565);
    if (!src || !dst) {
        state.SkipWithError(SDL_GetError());
        return;
    }
    SDL_SetSurfaceBlendMode(src, SDL_BLENDMODE_BLEND);
    SDL_SetSurfaceAlphaMod(src, 128);
    for (auto _ : state) {
        SDL_BlitSurface(src, nullptr, dst, nullptr);
        benchmark::DoNotOptimize(l.dst);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * kLineBytes);
    SDL_FreeSurface(dst);
    SDL_FreeSurface(src);
}

void PixmanOverHalfMask(benchmark::State& state) {
    BenchLines& l = SharedBenchLines();
    pixman_image_t* src =
        pixman_image_create_bits(PIXMAN_r5g6b5, 320, 1, reinterpret_cast<uint32_t*>(l.source[0].pixels), kLineBytes);
    pixman_image_t* dst = pixman_image_create_bits(PIXMAN_r5g6b5, 320, 1, reinterpret_cast<uint32_t*>(l.dst), kLineBytes);
    const pixman_color_t half = {0, 0, 0, 0x8000};
    pixman_image_t* mask = pixman_image_create_solid_fill(&half);
    for (auto _ : state) {
        pixman_image_composite32(PIXMAN_OP_OVER, src, mask, dst, 0, 0, 0, 0, 0, 0, 320, 1);
        benchmark::DoNotOptimize(l.dst);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * kLineBytes);
    pixman_image_unref(mask);
    pixman_image_unref(dst);
    pixman_image_unref(src);
}

BENCHMARK(Sdl2AlphaBlit)->Name("sdl2/BlitSurface_alpha128");
BENCHMARK(PixmanOverHalfMask)->Name("pixman/OVER_r5g6b5_mask50");

}  // namespace
