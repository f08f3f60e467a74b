// Word access for the portable primitives.
//
// A line is handled as 32-bit words of two pixels, the lower-address pixel
// in the low half. Sources may begin two bytes past a word boundary, and
// the arrays are 16-bit, so words are moved with memcpy: no misaligned
// dereference, no aliasing of uint16_t storage through a uint32_t lvalue.
// Compilers turn each call into one load or store.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>

static_assert(std::endian::native == std::endian::little,
              "the pixel at the lower address must land in the low half of a word");

inline constexpr int kLinePixels = 320;
inline constexpr int kLineWords = kLinePixels / 2;

inline constexpr std::uint32_t kHalvingMask = 0x7BEF7BEFu;
inline constexpr std::uint32_t kGuardBits = 0x84108410u;
inline constexpr std::uint32_t kEvenMaskBit = 1u << 11;
inline constexpr std::uint32_t kOddMaskBit = 1u << 27;
inline constexpr std::uint32_t kOddMixFlag = 1u << 21;

// The same rules per 16-bit pixel, for the vector forms: the lowest bit of
// each channel, the rest, and the guard bits of one pixel.
inline constexpr std::uint16_t kChannelLowBits = 0x0821;
inline constexpr std::uint16_t kChannelHighBits = 0xF7DE;
inline constexpr std::uint16_t kPixelGuardBits = 0x8410;
inline constexpr std::uint16_t kPixelMaskBit = 1u << 11;

inline std::uint32_t LoadWord(const std::uint16_t* pixels) {
    std::uint32_t word;
    std::memcpy(&word, pixels, sizeof word);
    return word;
}

inline void StoreWord(std::uint16_t* pixels, std::uint32_t word) {
    std::memcpy(pixels, &word, sizeof word);
}
