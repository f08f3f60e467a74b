// screen2: eight windows of `sinus` on a circle about a fixed centre,
// turning one degree per frame, the radius breathing between 50 and 120
// pixels one step every 21 frames; the scroller at four pixels per frame.
#include "effects/image_table.h"
#include "effects/line_buffers.h"
#include "effects/orbit_windows.h"

namespace {
constinit OrbitLayers layers = kOrbitStart;
constinit std::int32_t lenall = 50;
constinit std::int32_t z = 1;
constinit std::int32_t l = 0;
constexpr std::int32_t CX = 319;
constexpr std::int32_t CY = 239;
constexpr std::int32_t textscrollerY = 207;

void SetLengths(std::int32_t len) {
    for (int k = 0; k < kOrbitLayerCount; ++k) layers.*kOrbitLen[k] = len;
}
}  // namespace

extern "C" int screen2(void* framebuffer) {
    ScrollText4x(scrollbuffer, image_table.font1, TransTable1);
    PlaceOrbitWindows(layers, CX - 160, CY - 120);
    ComposeOrbitFrame(framebuffer, image_table.sinus, layers, textscrollerY);
    TurnOrbit(layers);
    SetLengths(lenall);
    l += 1;
    if (l <= 20) return 0;
    l = 0;
    lenall += z;
    if (lenall > 120 && z == 1) {
        z = -1;
        lenall = 120;
    }
    if (lenall <= 50 && z == -1) {
        z = 1;
        lenall = 50;
    }
    return 0;
}
