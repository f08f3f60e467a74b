// Exact RGB565 <-> PNG conversion with libpng.
//
// Channels are widened to 8 bits by replicating their top bits (r8 = r5 << 3
// | r5 >> 2), so reading back by truncation (r5 = r8 >> 3) restores every
// value. A foreground is written as RGBA: pixel 0 as alpha 0, every other
// pixel as alpha 255. Reading accepts 8-bit colour PNGs only and
// hands back every pixel's alpha, so callers can tell an opaque 0 from a
// transparent pixel and judge partial transparency themselves.
#pragma once

#include "hosted/image565.h"
#include "hosted/output_file.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// Writes `image` as a PNG to the open `file`, which the caller commits.
// Returns an empty string on success, else one line saying what failed.
std::string WritePng565(const Image565& image, OutputFile& file);

// Writes `image` to `path` as an OutputFile does. Returns an empty string
// on success, else one line saying what failed.
std::string WritePng565(const Image565& image, const std::string& path,
                        OutputFile::Replacing replacing = OutputFile::Replacing::allowed);

// Judges a PNG's size from its header, before any pixel is read: an empty
// string accepts it, anything else is the complaint that refuses it.
using PngSizeCheck = std::function<std::string(int width, int height)>;

// Reads `path` into `image` (name left empty; foreground when the PNG has
// an alpha channel) and `alpha` (one entry per pixel, 255 throughout for an
// RGB PNG). A pixel with alpha 0 reads as 0, whatever colour it hides.
// Returns an empty string on success, else one line saying what failed. A
// visible channel whose low bits do not replicate its top bits is reported
// as not exact RGB565. A `check_size` complaint comes back as
// "PATH: COMPLAINT", and nothing is read past the header.
std::string ReadPng565(const std::string& path, Image565& image, std::vector<std::uint8_t>& alpha,
                       const PngSizeCheck& check_size = {});
