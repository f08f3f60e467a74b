// Exact RGB565 <-> PNG conversion with libpng.
//
// Channels are widened to 8 bits by bit replication, by the one widener
// of the demo's pixels (any_display/frame_widening.h), so reading back by
// keeping each channel's top bits restores every value. A picture may be
// written enlarged, each pixel a square of scale x scale. A foreground is
// written as RGBA: pixel 0 as alpha 0, every other pixel as alpha 255. Reading accepts 8-bit colour PNGs only and
// hands back every pixel's alpha, so callers can tell an opaque 0 from a
// transparent pixel and judge partial transparency themselves.
#pragma once

#include "hosted/image565.h"
#include "hosted/output_file.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// Writes `image` as a PNG to the open `file`, which the caller commits,
// `scale` (1 or more) times its size. Returns an empty string on success,
// else one line saying what failed.
std::string WritePng565(const Image565& image, OutputFile& file, unsigned scale = 1);

// Writes `image` to `path` as an OutputFile does, `scale` times its size.
// Returns an empty string on success, else one line saying what failed.
std::string WritePng565(const Image565& image, const std::string& path,
                        OutputFile::Replacing replacing = OutputFile::Replacing::allowed, unsigned scale = 1);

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
