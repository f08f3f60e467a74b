// The colour maps that make a direct-colour display show a pixel as a
// true-colour one would: in each channel's map, entry v is v widened to
// the map's 16 bits by bit replication (any_display/bit_replication.h).
// It allocates nothing and needs no C library.
#pragma once

#include "screen/pixel_format.h"

#include <cstdint>

// The widest channel of a direct-colour mode the demo is drawn in.
inline constexpr unsigned kLargestRampBits = 10;

struct ColourRamps {
    // 2 to the widest channel's length; each map holds that many entries,
    // those past a narrower channel's own range repeating its last.
    unsigned entries = 0;
    std::uint16_t red[1 << kLargestRampBits];
    std::uint16_t green[1 << kLargestRampBits];
    std::uint16_t blue[1 << kLargestRampBits];
};

// Fills `ramps` for `format`, whose channels are at most kLargestRampBits
// wide.
void FillColourRamps(const PixelFormat& format, ColourRamps& ramps);
