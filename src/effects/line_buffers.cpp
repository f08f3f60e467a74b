// Storage of the shared line buffer.
#include "effects/line_addressing.h"

extern "C" {
alignas(64) std::uint16_t ibuf1[kLineBufferPixels] = {};
}
