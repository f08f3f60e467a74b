// The pixel formats of a DRM plane that the demo is drawn in: those of 16,
// 24 or 32 bits a pixel that hold each of its channels with at least its
// own bits (5, 6 and 5), so that every frame shows exactly, in the order
// chosen: the fewest bytes a pixel first, formats without an opacity
// channel before those with one, red above blue before blue above red.
// The fourcc codes are drm_fourcc.h's, little-endian as every target is.
#pragma once

#include "screen/pixel_format.h"

#include <cstdint>

struct KmsFormat {
    std::uint32_t fourcc;
    PixelFormat format;
};

// The formats the demo is drawn in, in the order of choice.
extern const KmsFormat kKmsFormats[];
extern const unsigned kKmsFormatCount;

// The first format of kKmsFormats that `listed` (the plane's `count`
// formats) holds; null if none.
const KmsFormat* ChosenKmsFormat(const std::uint32_t* listed, unsigned count);

// What a card that shows no planes is taken to take: XRGB8888, which every
// KMS driver does.
extern const std::uint32_t kFormatWithoutPlanes;
