// screen2: eight windows of `sinus` on a circle about a fixed centre,
// turning one degree per frame, the radius breathing between 50 and 120
// pixels one step every 21 frames; the scroller at four pixels per frame.
#include "assets/images.h"
#include "effects/line_buffers.h"
#include "effects/orbit_windows.h"
#include "effects/screen_restarts.h"

namespace {

struct Motion {
    OrbitLayers layers;
    std::int32_t lenall;  // the radius every layer takes after the frame
    std::int32_t z;       // its direction, +1 or -1
    std::int32_t l;       // frames since its last step
};
constexpr Motion kProgramStart = {kOrbitStart, 50, 1, 0};
constinit Motion m = kProgramStart;

constexpr std::int32_t CX = 319;
constexpr std::int32_t CY = 239;
constexpr std::int32_t textscrollerY = kTextBandFirstRow;

}  // namespace

void RestartScreen2() { m = kProgramStart; }

extern "C" int screen2(void* framebuffer) {
    ScrollText4x(scrollbuffer, image_table.font1, TransTable1);
    PlaceOrbitWindows(m.layers, CX - 160, CY - 120);
    ComposeOrbitFrame(framebuffer, image_table.sinus, m.layers, textscrollerY);
    TurnOrbit(m.layers);
    for (OrbitLayer& layer : m.layers) layer.len = m.lenall;
    m.l += 1;
    if (m.l <= 20) return 0;
    m.l = 0;
    m.lenall += m.z;
    if (m.lenall > 120 && m.z == 1) {
        m.z = -1;
        m.lenall = 120;
    }
    if (m.lenall <= 50 && m.z == -1) {
        m.z = 1;
        m.lenall = 50;
    }
    return 0;
}
