// The widening table and the drawing of an image.
#include "any_display/frame_widening.h"

#include "any_display/bit_replication.h"

#include <cstring>

namespace {

// What `pixel`'s channel `from` becomes as channel `to` of the display.
std::uint32_t WidenedChannel(unsigned pixel, PixelChannel from, PixelChannel to) {
    return static_cast<std::uint32_t>(ReplicatedBits(ChannelValue(pixel, from), from.length, to.length)) << to.offset;
}

std::uint32_t WidenedPixel(unsigned pixel, const PixelFormat& format) {
    const std::uint32_t opaque = static_cast<std::uint32_t>(((1ull << format.alpha.length) - 1) << format.alpha.offset);
    return WidenedChannel(pixel, kDemoPixelFormat.red, format.red) |
           WidenedChannel(pixel, kDemoPixelFormat.green, format.green) |
           WidenedChannel(pixel, kDemoPixelFormat.blue, format.blue) | opaque;
}

// One image row of `width` pixels drawn as the band of `scale` picture rows
// from `band` down, `line_bytes` apart, two image pixels at a time: each
// looked up once, then both their squares' pixels stored row by row, which
// the compilers make whole vector stores of (16 bytes at 2 x 32 bits); the
// last pixel of an odd row alone. The picture's pixels are of kBytes bytes,
// little-endian; kScale is 0 for a scale given at run time. Each picture
// row of the band is written from its first pixel to its last. Only
// locals in the loop: a store through a byte pointer could alias any
// member.
template <int kBytes, unsigned kScale>
void DrawBand(const std::uint32_t* widened, const std::uint16_t* row, unsigned width, unsigned char* band,
              unsigned long line_bytes, unsigned run_time_scale) {
    const unsigned scale = kScale != 0 ? kScale : run_time_scale;
    unsigned x = 0;
    for (; x + 1 < width; x += 2, band += 2 * scale * kBytes) {
        const std::uint32_t left = widened[row[x]], right = widened[row[x + 1]];
        unsigned char* square_row = band;
        for (unsigned y = 0; y < scale; ++y, square_row += line_bytes) {
            for (unsigned copy = 0; copy < scale; ++copy) std::memcpy(square_row + copy * kBytes, &left, kBytes);
            for (unsigned copy = scale; copy < 2 * scale; ++copy)
                std::memcpy(square_row + copy * kBytes, &right, kBytes);
        }
    }
    if (x == width) return;
    const std::uint32_t last = widened[row[x]];
    for (unsigned y = 0; y < scale; ++y, band += line_bytes)
        for (unsigned copy = 0; copy < scale; ++copy) std::memcpy(band + copy * kBytes, &last, kBytes);
}

template <int kBytes>
constexpr FrameWidening::BandDrawing kBandDrawings[] = {DrawBand<kBytes, 0>, DrawBand<kBytes, 1>, DrawBand<kBytes, 2>,
                                                        DrawBand<kBytes, 3>, DrawBand<kBytes, 4>};

FrameWidening::BandDrawing BandDrawingFor(unsigned bytes_per_pixel, unsigned scale) {
    const unsigned form = scale < 5 ? scale : 0;
    return bytes_per_pixel == 2 ? kBandDrawings<2>[form] : bytes_per_pixel == 3 ? kBandDrawings<3>[form]
                                                                                : kBandDrawings<4>[form];
}

}  // namespace

FrameWidening::FrameWidening(const PixelFormat& format, unsigned scale)
    : bytes_per_pixel_(format.bits_per_pixel / 8), scale_(scale), draw_band_(BandDrawingFor(bytes_per_pixel_, scale)) {
    for (unsigned pixel = 0; pixel < 65536; ++pixel) widened_[pixel] = WidenedPixel(pixel, format);
}

void FrameWidening::Draw(const std::uint16_t* image, unsigned width, unsigned height, unsigned char* picture,
                         unsigned long line_bytes) const {
    for (unsigned y = 0; y < height; ++y, image += width, picture += scale_ * line_bytes)
        draw_band_(widened_, image, width, picture, line_bytes, scale_);
}
