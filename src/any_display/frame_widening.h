// Drawing the demo's pixels (RGB565, screen/pixel_format.h) in another
// pixel format and at a whole scale: a frame of the demo on a display in
// another mode (driver/display_mode.h), or any image of them (a picture
// file's rows, a frame enlarged for a video). Each pixel is widened to the
// format by bit replication of each channel (any_display/bit_replication.h)
// and drawn as a square of scale x scale pixels. Only the picture is
// written, and the memory it is drawn in is never read, since a
// framebuffer may be slow or unable to give it back. The image's rows are
// drawn from the top, each as its band of scale picture rows, square by
// square from the left; so each picture row of a band is written from its
// first pixel to its last, and the rows of one band side by side.
//
// The widened pixels come from a table of all 65536, made once for the
// format: each image pixel is looked up once and stored straight into its
// square, two side by side at a time. It allocates nothing and needs no C
// library.
#pragma once

#include "screen/pixel_format.h"
#include "screen/screen.h"

#include <cstdint>

class FrameWidening {
public:
    // For pixels of `format`, of 2, 3 or 4 bytes stored little-endian, at
    // `scale`, 1 or more.
    FrameWidening(const PixelFormat& format, unsigned scale);

    unsigned scale() const { return scale_; }

    // Draws `image` (`width` x `height` pixels, rows packed) as a picture of
    // width x scale by height x scale pixels, with its top left pixel at
    // `picture`, the picture's rows `line_bytes` apart.
    void Draw(const std::uint16_t* image, unsigned width, unsigned height, unsigned char* picture,
              unsigned long line_bytes) const;
    // Draws `frame` (kScreenWidth x kScreenHeight pixels) the same way.
    void Draw(const std::uint16_t* frame, unsigned char* picture, unsigned long line_bytes) const {
        Draw(frame, kScreenWidth, kScreenHeight, picture, line_bytes);
    }

    using BandDrawing = void (*)(const std::uint32_t* widened, const std::uint16_t* row, unsigned width,
                                 unsigned char* band, unsigned long line_bytes, unsigned scale);

private:
    std::uint32_t widened_[1 << 16];
    unsigned bytes_per_pixel_;
    unsigned scale_;
    BandDrawing draw_band_;
};
