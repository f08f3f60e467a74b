// Word access for the portable primitives.
//
// A line is handled as 32-bit words of two pixels, the lower-address pixel
// in the low half. Sources may begin two bytes past a word boundary, and
// the arrays are 16-bit, so words are moved with memcpy: no misaligned
// dereference, no aliasing of uint16_t storage through a uint32_t lvalue.
// Compilers turn each call into one load or store.
#pragma once

#include "line/line.h"

#include <bit>
#include <cstdint>
#include <cstring>

static_assert(std::endian::native == std::endian::little,
              "the pixel at the lower address must land in the low half of a word");

inline constexpr int kLineWords = kLinePixels / 2;

// Per 16-bit pixel, for the vector forms too: the lowest bit of each
// channel, the rest, and the mask bit (the lowest red bit).
inline constexpr std::uint16_t kChannelLowBits = 0x0821;
inline constexpr std::uint16_t kChannelHighBits = 0xF7DE;
inline constexpr std::uint16_t kPixelMaskBit = 1u << 11;
// The left shift that takes the mask bit to the top (sign) bit of a pixel.
inline constexpr int kMaskBitToTopShift = 15 - std::countr_zero(kPixelMaskBit);

// Per word of two pixels, the odd pixel in the high half.
inline constexpr int kOddPixelShift = 16;
inline constexpr std::uint32_t kHalvingMask = 0x7BEF7BEFu;
inline constexpr std::uint32_t kGuardBits = 0x84108410u;
inline constexpr std::uint32_t kEvenMaskBit = kPixelMaskBit;
inline constexpr std::uint32_t kOddMaskBit = kEvenMaskBit << kOddPixelShift;
// The odd pixel's lowest green bit (bit 5 of a pixel), which the mixing
// blends read as a flag.
inline constexpr std::uint32_t kOddMixFlag = 1u << (kOddPixelShift + 5);

inline std::uint32_t LoadWord(const std::uint16_t* pixels) {
    std::uint32_t word;
    std::memcpy(&word, pixels, sizeof word);
    return word;
}

inline void StoreWord(std::uint16_t* pixels, std::uint32_t word) {
    std::memcpy(pixels, &word, sizeof word);
}
