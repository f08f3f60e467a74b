// An RGB565 picture in memory, as the art tools paint it and the asset
// compiler reads it back: row-major 16-bit pixels, and whether it is a
// foreground (pixel 0 transparent, every other pixel opaque).
#pragma once

#include "screen/pixel_format.h"

#include <cstdint>
#include <string>
#include <vector>

struct Image565 {
    std::string name;
    int width = 0;
    int height = 0;
    bool foreground = false;
    std::vector<std::uint16_t> pixels;

    Image565() = default;
    Image565(std::string image_name, int w, int h, bool is_foreground)
        : name(std::move(image_name)), width(w), height(h), foreground(is_foreground),
          pixels(static_cast<std::size_t>(w) * h, 0) {}

    std::uint16_t& at(int x, int y) { return pixels[static_cast<std::size_t>(y) * width + x]; }
    std::uint16_t at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

// The demo's pixel (screen/pixel_format.h) of the channels' values.
inline constexpr std::uint16_t Rgb565(int red5, int green6, int blue5) {
    return static_cast<std::uint16_t>(red5 << kDemoPixelFormat.red.offset | green6 << kDemoPixelFormat.green.offset |
                                      blue5 << kDemoPixelFormat.blue.offset);
}
