// playfield-fb's drawing of a frame on a display in another mode: each
// pixel widened to the display's format and drawn as a square of the scale
// (any_display/frame_widening.h), beside a memcpy of the area it
// writes (the picture's rows, from a buffer of the display's size into
// the same places) and one of the whole visible area, on displays the
// program meets, in one run so that the ratios hold. On a DRM card the
// frames go into three dumb buffers in turn, each a shared mapping of its
// own whose rows are the card's pitch apart (the width's bytes rounded up
// to 64, as drivers align them): the same drawing, into such memory.
#include "any_display/frame_widening.h"
#include "any_display/picture_placement.h"
#include "driver/playlist.h"
#include "line/line_variants.h"

#include <benchmark/benchmark.h>

#include <sys/mman.h>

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
    bool card = false;  // a DRM card's dumb buffers, else a framebuffer
};

constexpr PixelFormat kXrgb8888 = {32, {16, 8}, {8, 8}, {0, 8}};

constexpr Display kDisplays[] = {
    {"1920x1080_XRGB8888", 1920, 1080, kXrgb8888},       {"640x480_XRGB8888", 640, 480, kXrgb8888},
    {"1920x1080_RGB565", 1920, 1080, kDemoPixelFormat},  {"kms_1920x1080_XRGB8888", 1920, 1080, kXrgb8888, true},
    {"kms_640x480_XRGB8888", 640, 480, kXrgb8888, true},
};

constexpr unsigned kCardBuffers = 3;
constexpr unsigned kCardPitchAlignment = 64;

unsigned LineBytes(const Display& d) {
    const unsigned bytes = d.width * d.format.bits_per_pixel / 8;
    return d.card ? (bytes + kCardPitchAlignment - 1) / kCardPitchAlignment * kCardPitchAlignment : bytes;
}

// The memory frames are drawn into: one buffer of the display's size, or a
// card's dumb buffers, mapped, each drawn in its turn.
class Destination {
public:
    explicit Destination(const Display& d)
        : bytes_(static_cast<std::size_t>(LineBytes(d)) * d.height), count_(d.card ? kCardBuffers : 1) {
        for (unsigned b = 0; b < count_; ++b) {
            void* mapped = mmap(nullptr, bytes_, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
            buffers_[b] = mapped == MAP_FAILED ? nullptr : static_cast<unsigned char*>(mapped);
            if (buffers_[b] != nullptr) std::memset(buffers_[b], 0, bytes_);
        }
    }
    ~Destination() {
        for (unsigned b = 0; b < count_; ++b)
            if (buffers_[b] != nullptr) munmap(buffers_[b], bytes_);
    }
    Destination(const Destination&) = delete;
    Destination& operator=(const Destination&) = delete;

    bool mapped() const { return buffers_[count_ - 1] != nullptr; }
    std::size_t bytes() const { return bytes_; }
    // The buffer the next frame goes into.
    unsigned char* Next() { return buffers_[next_++ % count_]; }

private:
    std::size_t bytes_;
    unsigned count_;
    unsigned next_ = 0;
    unsigned char* buffers_[kCardBuffers] = {};
};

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
    Destination screen(*d);
    if (!screen.mapped()) return state.SkipWithError("cannot map the buffers");
    const std::size_t picture = place.top * LineBytes(*d) + place.left * d->format.bits_per_pixel / 8;
    auto widening = std::make_unique<FrameWidening>(d->format, scale);
    const std::uint16_t* frame = DemoFrame();
    for (auto _ : state) {
        widening->Draw(frame, screen.Next() + picture, LineBytes(*d));
        benchmark::ClobberMemory();
    }
}

void CopyPicture(benchmark::State& state, const Display* d) {
    const unsigned scale = LargestScale(d->width, d->height);
    const PicturePlacement place = CentredPicture(d->width, d->height, scale);
    Destination screen(*d);
    if (!screen.mapped()) return state.SkipWithError("cannot map the buffers");
    std::vector<unsigned char> from(screen.bytes(), 1);
    const std::size_t start = place.top * LineBytes(*d) + place.left * d->format.bits_per_pixel / 8;
    const std::size_t row = kScreenWidth * scale * d->format.bits_per_pixel / 8;
    for (auto _ : state) {
        unsigned char* const to = screen.Next();
        for (unsigned y = 0; y < kScreenHeight * scale; ++y)
            std::memcpy(to + start + y * LineBytes(*d), from.data() + start + y * LineBytes(*d), row);
        benchmark::ClobberMemory();
    }
}

void CopyVisible(benchmark::State& state, const Display* d) {
    Destination screen(*d);
    if (!screen.mapped()) return state.SkipWithError("cannot map the buffers");
    std::vector<unsigned char> from(screen.bytes(), 1);
    for (auto _ : state) {
        std::memcpy(screen.Next(), from.data(), screen.bytes());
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
