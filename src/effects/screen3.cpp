// screen3: eight windows of `niceplace` on a small circle whose radius
// swells from 0 to 15 and back over 720 frames (even layers at half of
// it), about a centre that wanders round the middle of the image at a
// distance rising and falling between 0 and 119.
#include "effects/image_table.h"
#include "effects/line_buffers.h"
#include "effects/orbit_windows.h"
#include "effects/trig_tables.h"

namespace {
constinit OrbitLayers layers = kOrbitStart;
constinit std::int32_t lenall = 0;
constinit std::int32_t focus = 0;
constinit std::int32_t master_angle = 0;
constinit std::int32_t l = 0;
constinit std::int32_t vl = 1;
constexpr std::int32_t CX = 320;
constexpr std::int32_t CY = 239;
constexpr std::int32_t textscrollerY = 207;
}  // namespace

extern "C" int screen3(void* framebuffer) {
    ScrollText2x(scrollbuffer, image_table.font1, TransTable1);
    const std::int32_t centre_x = ((SinIntTable[master_angle] * l) >> 10) + CX - 160;
    const std::int32_t centre_y = ((CosIntTable[master_angle] * l) >> 10) + CY - 120;
    lenall = (SinIntTable[focus >> 2] * 15) >> 10;
    PlaceOrbitWindows(layers, centre_x, centre_y);
    ComposeOrbitFrame(framebuffer, image_table.niceplace, layers, textscrollerY);
    TurnOrbit(layers);
    for (int k = 0; k < kOrbitLayerCount; ++k) layers.*kOrbitLen[k] = k % 2 == 0 ? lenall : lenall >> 1;
    master_angle += 1;
    if (master_angle > 359) master_angle = 0;
    focus += 1;
    if (focus > 719) focus = 0;
    l += vl;
    if (l > 119) {
        l = 119;
        vl = -1;
    }
    if (l <= 0) {
        l = 0;
        vl = 1;
    }
    return 0;
}
