// Drawing a frame of the demo (320x240 RGB565) on a display in another
// mode (driver/any_display/display_mode.h): each pixel widened to the
// display's format by bit replication of each channel
// (driver/any_display/bit_replication.h), drawn as a square of scale x
// scale pixels. Only the picture is written, row after row from the top,
// each row from its first byte to its last; the display's memory is never
// read, since a framebuffer may be slow or unable to give it back.
//
// Each display pixel is the sum of what the frame pixel's low byte and
// its high byte give it, from two tables of 256 entries made once for the
// format: every bit of a widened channel copies one bit of the source
// channel. A frame row is widened and enlarged across once, into a row of
// the display's format in memory, and that row is copied to each of the
// scale display rows it makes. It allocates nothing and needs no C
// library.
#pragma once

#include "driver/any_display/display_mode.h"
#include "driver/screen.h"

#include <cstdint>

// The largest scale a display is drawn at: 32 times 320 is 10240 pixels
// across.
inline constexpr unsigned kLargestDrawnScale = 32;

class FrameWidening {
public:
    // For pixels of `format` at `scale`, from 1 to kLargestDrawnScale.
    FrameWidening(const PixelFormat& format, unsigned scale);

    // The frame's pixel in the display's format, in its low bits.
    std::uint32_t Widened(std::uint16_t pixel) const { return from_low_[pixel & 0xff] | from_high_[pixel >> 8]; }

    // Draws `frame` (kScreenWidth x kScreenHeight pixels, rows packed) with
    // its top left pixel at `picture`, the display's rows `line_bytes`
    // apart.
    void Draw(const std::uint16_t* frame, unsigned char* picture, unsigned long line_bytes);

private:
    template <class Store>
    void WidenRow(const std::uint16_t* row);

    std::uint32_t from_low_[256];
    std::uint32_t from_high_[256];
    unsigned bytes_per_pixel_;
    unsigned scale_;
    alignas(64) unsigned char row_[kScreenWidth * kLargestDrawnScale * 4];
};
