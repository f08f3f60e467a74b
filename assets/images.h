// The nine compiled-in images: headerless, row-major RGB565 arrays, each
// 4-byte aligned with an even width, read in place by address and never
// written. Generated at build time from the PNG sources beside this file.
#pragma once

#include <cstdint>

extern "C" {
extern const std::uint16_t font1[1920 * 32];
extern const std::uint16_t horizontal_rainbow[640 * 240];
extern const std::uint16_t vertical_rainbow[320 * 480];
extern const std::uint16_t cubic_horizontal[640 * 240];
extern const std::uint16_t cubic_vertical[320 * 480];
extern const std::uint16_t splashes1[1280 * 240];
extern const std::uint16_t sinus[640 * 480];
extern const std::uint16_t niceplace[640 * 480];
extern const std::uint16_t repeating_texture1[480 * 360];
}

// The catalogue, for the tools and tests that walk every image.
struct ImageInfo {
    const char* name;
    int width;
    int height;
    bool foreground;  // drawn through the mask bit: every pixel 0 or with bit 11 set
    const std::uint16_t* pixels;
};

inline constexpr int kImageCount = 9;
extern const ImageInfo asset_images[kImageCount];
