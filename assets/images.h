// The compiled-in images, one for each line of assets/image_list.def:
// headerless, row-major RGB565 arrays, each 4-byte aligned with an even
// width, read in place by address and never written. The build generates
// only their pixels, from assets/NAME.png.
#pragma once

#include <cstdint>

#define IMAGE(name, width, height, ...)         \
    inline constexpr int name##_width = width; \
    inline constexpr int name##_height = height;
#include "assets/image_list.def"
#undef IMAGE

extern "C" {
#define IMAGE(name, ...) extern const std::uint16_t name[name##_width * name##_height];
#include "assets/image_list.def"
#undef IMAGE
}

// The table through which the effects and the scroller reach the images.
// It holds compiled_in_images from program load; a test may point it at
// copies before a frame, and RestartDemo() puts the arrays back.
struct ImageTable {
#define IMAGE(name, ...) const std::uint16_t* name;
#include "assets/image_list.def"
#undef IMAGE
};
extern ImageTable image_table;
extern const ImageTable compiled_in_images;

// The catalogue, for the tools and tests that walk every image.
struct ImageInfo {
    const char* name;
    int width;
    int height;
    bool foreground;  // drawn through the mask bit: every pixel 0 or with bit 11 set
    const std::uint16_t* pixels;
    const std::uint16_t* ImageTable::*table_entry;  // where image_table points at it
};

inline constexpr int kImageCount = 0
#define IMAGE(...) +1
#include "assets/image_list.def"
#undef IMAGE
    ;
extern const ImageInfo asset_images[kImageCount];

// The names alone, in the same order, for programs that make the images
// rather than read them.
inline constexpr const char* image_names[kImageCount] = {
#define IMAGE(name, ...) #name,
#include "assets/image_list.def"
#undef IMAGE
};
