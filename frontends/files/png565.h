// Exact RGB565 <-> PNG conversion with libpng.
//
// Channels are widened to 8 bits by replicating their top bits (r8 = r5 << 3
// | r5 >> 2), so reading back by truncation (r5 = r8 >> 3) restores every
// value. A foreground is written as RGBA: pixel 0 as alpha 0, every other
// pixel as alpha 255. Reading accepts 8-bit colour PNGs only and
// hands back every pixel's alpha, so callers can tell an opaque 0 from a
// transparent pixel and judge partial transparency themselves.
#pragma once

#include "files/image565.h"

#include <cstdint>
#include <string>
#include <vector>

// Writes `image` to `path` (through a temporary file renamed into place).
// Returns an empty string on success, else one line saying what failed.
std::string WritePng565(const Image565& image, const std::string& path);

// Reads `path` into `image` (name left empty; foreground when the PNG has
// an alpha channel) and `alpha` (one entry per pixel, 255 throughout for an
// RGB PNG). A pixel with alpha 0 reads as 0, whatever colour it hides.
// Returns an empty string on success, else one line saying what failed. A
// visible channel whose low bits do not replicate its top bits is reported
// as not exact RGB565.
std::string ReadPng565(const std::string& path, Image565& image, std::vector<std::uint8_t>& alpha);
