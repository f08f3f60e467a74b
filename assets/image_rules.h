// The laws each compiled-in image's pixels obey, as assets/image_list.def
// states them: size, the foreground rule, the repeat periods, the texture
// and sinus tiles and colour ranges. kImageRules holds the list's lines in
// its order, NAME_rules each line by its image's name; the asset compiler
// refuses any PNG that breaks one, the catalogue takes each image's
// foreground rule from here and screen5 its texture's tile.
#pragma once

struct ImageRules {
    const char* name;
    int width;
    int height;
    bool foreground = false;            // drawn through the mask bit: every pixel 0 or with bit 11 set
    int tile_width = width;             // pixel (x, y) repeats pixel (x mod tile_width, y mod tile_height)
    int tile_height = height;
    bool tile_within_one_step = false;  // ... or differs from it by one step of green or of blue
    bool red_zero = false;
    bool never_zero = false;
    bool on_sinus_ramp = false;         // red t, green 2t or 2t + 1, blue 31 - t, t from 6 to 31
};

// The laws of each image by its name, NAME_rules.
#define IMAGE(image_name, image_width, image_height, ...)  \
    inline constexpr ImageRules image_name##_rules = {      \
        .name = #image_name, .width = image_width, .height = image_height __VA_OPT__(, ) __VA_ARGS__};
#include "assets/image_list.def"
#undef IMAGE

inline constexpr ImageRules kImageRules[] = {
#define IMAGE(image_name, image_width, image_height, ...) \
    {.name = #image_name, .width = image_width, .height = image_height __VA_OPT__(, ) __VA_ARGS__},
#include "assets/image_list.def"
#undef IMAGE
};

static_assert([] {
    for (const ImageRules& r : kImageRules)
        if (r.width % 2 != 0 || r.width % r.tile_width != 0 || r.height % r.tile_height != 0) return false;
    return true;
}(), "every image has an even width and a whole number of tiles");
