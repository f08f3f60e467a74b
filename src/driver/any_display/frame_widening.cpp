// The widening tables and the drawing of a frame.
#include "driver/any_display/frame_widening.h"

#include "driver/any_display/bit_replication.h"

#include <cstring>

namespace {

// The demo's channels: red in bits 15-11, green 10-5, blue 4-0.
constexpr PixelChannel kDemoRed = {11, 5}, kDemoGreen = {5, 6}, kDemoBlue = {0, 5};

// What `pixel`'s channel `from` becomes as channel `to` of the display.
std::uint32_t WidenedChannel(unsigned pixel, PixelChannel from, PixelChannel to) {
    const unsigned value = pixel >> from.offset & ((1u << from.length) - 1);
    return static_cast<std::uint32_t>(ReplicatedBits(value, from.length, to.length)) << to.offset;
}

std::uint32_t WidenedPixel(unsigned pixel, const PixelFormat& format) {
    return WidenedChannel(pixel, kDemoRed, format.red) | WidenedChannel(pixel, kDemoGreen, format.green) |
           WidenedChannel(pixel, kDemoBlue, format.blue);
}

// Stores of one display pixel of 2, 3 or 4 bytes, little-endian.
template <int kBytes>
struct PixelStore {
    static constexpr unsigned kSize = kBytes;
    static void At(unsigned char* at, std::uint32_t value) { std::memcpy(at, &value, kBytes); }
};

}  // namespace

FrameWidening::FrameWidening(const PixelFormat& format, unsigned scale)
    : bytes_per_pixel_(format.bits_per_pixel / 8), scale_(scale) {
    // Every bit of the result copies one source bit, so the pixel is the
    // OR of what its two bytes give alone.
    for (unsigned byte = 0; byte < 256; ++byte) {
        from_low_[byte] = WidenedPixel(byte, format);
        from_high_[byte] = WidenedPixel(byte << 8, format);
    }
}

template <class Store>
void FrameWidening::WidenRow(const std::uint16_t* row) {
    unsigned char* out = row_;
    for (int x = 0; x < kScreenWidth; ++x) {
        const std::uint32_t pixel = Widened(row[x]);
        for (unsigned copy = 0; copy < scale_; ++copy, out += Store::kSize) Store::At(out, pixel);
    }
}

void FrameWidening::Draw(const std::uint16_t* frame, unsigned char* picture, unsigned long line_bytes) {
    const unsigned long row_bytes = static_cast<unsigned long>(kScreenWidth) * scale_ * bytes_per_pixel_;
    for (int y = 0; y < kScreenHeight; ++y) {
        const std::uint16_t* const row = frame + y * kScreenWidth;
        switch (bytes_per_pixel_) {
        case 2: WidenRow<PixelStore<2>>(row); break;
        case 3: WidenRow<PixelStore<3>>(row); break;
        default: WidenRow<PixelStore<4>>(row); break;
        }
        for (unsigned copy = 0; copy < scale_; ++copy, picture += line_bytes) std::memcpy(picture, row_, row_bytes);
    }
}
