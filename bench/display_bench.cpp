// playfield-fb's drawing of a frame on a display in another mode: each
// pixel widened to the display's format and drawn as a square of the scale
// (any_display/frame_widening.h), beside a memcpy of the area it
// writes (the picture's rows, from a buffer of the display's size into
// the same places) and one of the whole visible area, on displays the
// program meets, in one run so that the ratios hold.
#include "any_display/frame_widening.h"
#include "any_display/picture_placement.h"
#include "driver/playlist.h"
#include "line/line_variants.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

struct Display {
    const char* name;
    unsigned width, height;
    PixelFormat format;
};

constexpr Display kDisplays[] = {
    {"1920x1080_XRGB8888", 1920, 1080, {32, {16, 8}, {8, 8}, {0, 8}}},
    {"640x480_XRGB8888", 640, 480, {32, {16, 8}, {8, 8}, {0, 8}}},
    {"1920x1080_RGB565", 1920, 1080, {16, {11, 5}, {5, 6}, {0, 5}}},
};

unsigned LineBytes(const Display& d) { return d.width * d.format.bits_per_pixel / 8; }

// A frame of the demo, as the engine draws it.
const std::uint16_t* DemoFrame() {
    static std::vector<std::uint16_t> frame = [] {
        std::vector<std::uint16_t> f(kScreenWidth * kScreenHeight);
        SelectLinePrimitives();
        PlaylistPosition position;
        PlayNextFrame(position, f.data());
        return f;
    }();
    return frame.data();
}

void Widen(benchmark::State& state, const Display* d) {
    const unsigned scale = LargestScale(d->width, d->height);
    const PicturePlacement place = CentredPicture(d->width, d->height, scale);
    std::vector<unsigned char> screen(static_cast<std::size_t>(LineBytes(*d)) * d->height);
    unsigned char* const picture =
        screen.data() + place.top * LineBytes(*d) + place.left * d->format.bits_per_pixel / 8;
    auto widening = std::make_unique<FrameWidening>(d->format, scale);
    const std::uint16_t* frame = DemoFrame();
    for (auto _ : state) {
        widening->Draw(frame, picture, LineBytes(*d));
        benchmark::ClobberMemory();
    }
}

void CopyPicture(benchmark::State& state, const Display* d) {
    const unsigned scale = LargestScale(d->width, d->height);
    const PicturePlacement place = CentredPicture(d->width, d->height, scale);
    const std::size_t bytes = static_cast<std::size_t>(LineBytes(*d)) * d->height;
    std::vector<unsigned char> from(bytes, 1), screen(bytes);
    const std::size_t start = place.top * LineBytes(*d) + place.left * d->format.bits_per_pixel / 8;
    const std::size_t row = kScreenWidth * scale * d->format.bits_per_pixel / 8;
    for (auto _ : state) {
        for (unsigned y = 0; y < kScreenHeight * scale; ++y)
            std::memcpy(screen.data() + start + y * LineBytes(*d), from.data() + start + y * LineBytes(*d), row);
        benchmark::ClobberMemory();
    }
}

void CopyVisible(benchmark::State& state, const Display* d) {
    const std::size_t bytes = static_cast<std::size_t>(LineBytes(*d)) * d->height;
    std::vector<unsigned char> from(bytes, 1), screen(bytes);
    for (auto _ : state) {
        std::memcpy(screen.data(), from.data(), bytes);
        benchmark::ClobberMemory();
    }
}

int RegisterAll() {
    for (const Display& d : kDisplays) {
        const std::string name =
            std::string("display/") + d.name + "_x" + std::to_string(LargestScale(d.width, d.height));
        benchmark::RegisterBenchmark((name + "/widen").c_str(), Widen, &d);
        benchmark::RegisterBenchmark((name + "/memcpy_picture").c_str(), CopyPicture, &d);
        benchmark::RegisterBenchmark((name + "/memcpy_visible").c_str(), CopyVisible, &d);
    }
    return 0;
}

const int registered = RegisterAll();

}  // namespace
