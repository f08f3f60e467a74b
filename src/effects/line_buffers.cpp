// Storage of the two shared line buffers.
#include "effects/line_buffers.h"

extern "C" {
alignas(64) std::uint16_t ibuf1[kLineBufferPixels] = {};
alignas(64) std::uint16_t ibuf2[kLineBufferPixels] = {};
}
