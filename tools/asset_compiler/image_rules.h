// The nine compiled-in images and the laws their pixels must obey: size,
// the foreground rule, the repeat periods, the texture and sinus tiles and
// colour ranges. The asset compiler refuses any PNG that breaks one.
#pragma once

#include "files/image565.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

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

std::span<const ImageRules> AllImageRules();

// The rules of the image called `name`, or null if there is none.
const ImageRules* FindImageRules(const std::string& name);

// The size complaint about an image of `width` x `height` pixels, as
// "is W x H pixels; NAME must be ..."; empty if the size is right.
std::string SizeViolation(const ImageRules& rules, int width, int height);

// The first law `image` breaks, as "pixel (x, y) ...: rule" (or a size
// complaint); empty if it keeps them all. `alpha` holds every pixel's
// alpha as read from its PNG.
std::string FirstViolation(const ImageRules& rules, const Image565& image, const std::vector<std::uint8_t>& alpha);
