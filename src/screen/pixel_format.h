// How a pixel's bits hold its colour: each channel's place in the pixel,
// as a framebuffer reports it; and the demo's own pixel, RGB565, stated
// once: red in bits 15-11, green 10-5, blue 4-0, 16 bits, little-endian.
#pragma once

struct PixelChannel {
    unsigned offset = 0, length = 0;
};

constexpr bool operator==(const PixelChannel& a, const PixelChannel& b) {
    return a.offset == b.offset && a.length == b.length;
}

struct PixelFormat {
    unsigned bits_per_pixel = 0;
    PixelChannel red, green, blue;
    // Direct colour: each channel's value indexes a colour map of its own.
    bool direct_colour = false;
    // Opacity, all ones in every pixel; length 0 where the format has none.
    PixelChannel alpha = {};
};

inline constexpr PixelFormat kDemoPixelFormat = {16, {11, 5}, {5, 6}, {0, 5}, false, {}};

// The value of channel `channel` in `pixel`.
constexpr unsigned ChannelValue(unsigned pixel, PixelChannel channel) {
    return pixel >> channel.offset & ((1u << channel.length) - 1);
}

// Whether `format` is the demo's own pixel.
constexpr bool IsDemoPixel(const PixelFormat& f) {
    return f.bits_per_pixel == kDemoPixelFormat.bits_per_pixel && f.red == kDemoPixelFormat.red &&
           f.green == kDemoPixelFormat.green && f.blue == kDemoPixelFormat.blue &&
           f.direct_colour == kDemoPixelFormat.direct_colour && f.alpha == kDemoPixelFormat.alpha;
}
