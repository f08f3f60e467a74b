// Drawing a frame of the demo (320x240 RGB565) on a display in another
// mode (driver/display_mode.h): each pixel widened to the
// display's format by bit replication of each channel
// (any_display/bit_replication.h), drawn as a square of scale x
// scale pixels. Only the picture is written, and the display's memory is
// never read, since a framebuffer may be slow or unable to give it back.
// The frame's rows are drawn from the top, each as its band of scale
// display rows, square by square from the left; so each display row of a
// band is written from its first pixel to its last, and the rows of one
// band side by side.
//
// The widened pixels come from a table of all 65536, made once for the
// format: each frame pixel is looked up once and stored straight into its
// square, two side by side at a time. It allocates nothing and needs no C
// library.
#pragma once

#include "screen/pixel_format.h"
#include "screen/screen.h"

#include <cstdint>

class FrameWidening {
public:
    // For pixels of `format` at `scale`, 1 or more.
    FrameWidening(const PixelFormat& format, unsigned scale);

    // Draws `frame` (kScreenWidth x kScreenHeight pixels, rows packed) with
    // its top left pixel at `picture`, the display's rows `line_bytes`
    // apart.
    void Draw(const std::uint16_t* frame, unsigned char* picture, unsigned long line_bytes);

    using BandDrawing = void (*)(const std::uint32_t* widened, const std::uint16_t* row, unsigned char* band,
                                 unsigned long line_bytes, unsigned scale);

private:
    std::uint32_t widened_[1 << 16];
    unsigned bytes_per_pixel_;
    unsigned scale_;
    BandDrawing draw_band_;
};
