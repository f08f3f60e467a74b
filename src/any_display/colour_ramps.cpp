// The linear colour maps of a direct-colour mode.
#include "any_display/colour_ramps.h"

#include "any_display/bit_replication.h"

namespace {

// Fills the three channel maps to one shared entry count, set by the widest channel, so a narrower
// channel's index is clamped to its last value.
void FillRamp(std::uint16_t* ramp, unsigned entries, unsigned length) {
    const unsigned last = (1u << length) - 1;
    // Beside a 6-bit channel, a 5-bit one has entries 31 to 63 all 65535.
    for (unsigned v = 0; v < entries; ++v)
        ramp[v] = static_cast<std::uint16_t>(ReplicatedBits(v < last ? v : last, length, 16));
}

}  // namespace

void FillColourRamps(const PixelFormat& format, ColourRamps& ramps) {
    unsigned widest = format.red.length;
    if (format.green.length > widest) widest = format.green.length;
    if (format.blue.length > widest) widest = format.blue.length;
    ramps.entries = 1u << widest;
    FillRamp(ramps.red, ramps.entries, format.red.length);
    FillRamp(ramps.green, ramps.entries, format.green.length);
    FillRamp(ramps.blue, ramps.entries, format.blue.length);
}
