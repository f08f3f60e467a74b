// The formats the demo is drawn in, in the order of choice.
#include "driver/linux/kms_formats.h"

#include "driver/linux/kms_calls.h"

// Picks a pixel format by matching the codes a plane lists against a fixed table, where row order
// alone sets the preference. Each row pairs a code with the layout the drawing code needs: {11, 5}
// places a channel's lowest bit at bit 11 and makes it 5 bits long. The result points into the
// table, so it stays valid for the whole run.
const KmsFormat kKmsFormats[] = {
    {DRM_FORMAT_RGB565, {16, {11, 5}, {5, 6}, {0, 5}}},
    {DRM_FORMAT_BGR565, {16, {0, 5}, {5, 6}, {11, 5}}},
    {DRM_FORMAT_RGB888, {24, {16, 8}, {8, 8}, {0, 8}}},
    {DRM_FORMAT_BGR888, {24, {0, 8}, {8, 8}, {16, 8}}},
    {DRM_FORMAT_XRGB8888, {32, {16, 8}, {8, 8}, {0, 8}}},
    {DRM_FORMAT_XBGR8888, {32, {0, 8}, {8, 8}, {16, 8}}},
    {DRM_FORMAT_RGBX8888, {32, {24, 8}, {16, 8}, {8, 8}}},
    {DRM_FORMAT_BGRX8888, {32, {8, 8}, {16, 8}, {24, 8}}},
    {DRM_FORMAT_XRGB2101010, {32, {20, 10}, {10, 10}, {0, 10}}},
    {DRM_FORMAT_XBGR2101010, {32, {0, 10}, {10, 10}, {20, 10}}},
    {DRM_FORMAT_ARGB8888, {32, {16, 8}, {8, 8}, {0, 8}, false, {24, 8}}},
    {DRM_FORMAT_ABGR8888, {32, {0, 8}, {8, 8}, {16, 8}, false, {24, 8}}},
    {DRM_FORMAT_RGBA8888, {32, {24, 8}, {16, 8}, {8, 8}, false, {0, 8}}},
    {DRM_FORMAT_BGRA8888, {32, {8, 8}, {16, 8}, {24, 8}, false, {0, 8}}},
};
const unsigned kKmsFormatCount = sizeof kKmsFormats / sizeof kKmsFormats[0];

const KmsFormat* ChosenKmsFormat(const std::uint32_t* listed, unsigned count) {
    // The table is the outer loop, so its order beats the plane's: a plane listing XRGB8888 before
    // RGB565 still gets RGB565.
    for (const KmsFormat& candidate : kKmsFormats)
        for (unsigned i = 0; i < count; ++i)
            if (listed[i] == candidate.fourcc) return &candidate;
    return nullptr;
}

const std::uint32_t kFormatWithoutPlanes = DRM_FORMAT_XRGB8888;
