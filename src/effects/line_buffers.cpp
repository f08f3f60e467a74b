// Storage of the shared line buffer, and the state every effect shares put
// back as it is at program load.
#include "assets/images.h"
#include "effects/effects.h"
#include "effects/line_addressing.h"

extern "C" {
alignas(64) std::uint16_t ibuf1[kLineBufferPixels] = {};
}

void RestartSharedEffectState() {
    image_table = compiled_in_images;
    for (int i = 0; i < kLineBufferPixels; ++i) ibuf1[i] = 0;
}
