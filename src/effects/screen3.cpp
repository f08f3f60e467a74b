// screen3: eight windows of `niceplace` on a small circle whose radius
// swells from 0 to 15 and back over 720 frames (layers 2, 4, 6 and 8 at
// half of it; the code counts the layers k = 0-7, so those are the odd k),
// about a centre that wanders round the middle of the image at a distance
// rising and falling between 0 and 119.
#include "assets/images.h"
#include "effects/effects.h"
#include "effects/line_addressing.h"
#include "effects/orbit_windows.h"
#include "effects/periodic_skip.h"
#include "effects/trig_tables.h"

namespace {

struct Motion {
    OrbitLayers layers;
    std::int32_t lenall;        // the radius of layers 1, 3, 5 and 7 (even k)
    std::int32_t focus;         // 0-719: the radius follows SinIntTable[focus >> 2]
    std::int32_t master_angle;  // the centre's direction from the middle
    std::int32_t l;             // the centre's distance from the middle
    std::int32_t vl;            // its direction, +1 or -1
};
constexpr Motion kProgramStart = {kOrbitStart, 0, 0, 0, 0, 1};
constinit Motion m = kProgramStart;

constexpr std::int32_t CX = 320;
constexpr std::int32_t CY = 239;
constexpr std::int32_t textscrollerY = kTextBandFirstRow;
constexpr ScrollSpeed kScroll = kScrollBy2;

constexpr std::int32_t kFocusFrames = 2 * kFullTurn;
constexpr std::int32_t kFarthestCentre = 119;
// The distance rises to the farthest, is held there one frame more and
// falls back to 0.
constexpr std::int64_t kWanderFrames = 2 * kFarthestCentre + 1;

void ScrollStep() { kScroll.step(scrollbuffer, image_table.font1, TransTable1); }

// The radius the layers take after the frame.
void TakeBlurRadius() { m.lenall = (SinIntTable[m.focus >> 2] * 15) >> 10; }

// The windows' corners about the wandering centre. Inlined, as Focus()
// is: a step the frame and the skip share costs the frame nothing.
[[gnu::always_inline]] inline void PlaceWindows() {
    const std::int32_t centre_x = ((SinIntTable[m.master_angle] * m.l) >> 10) + CX - 160;
    const std::int32_t centre_y = ((CosIntTable[m.master_angle] * m.l) >> 10) + CY - 120;
    TakeBlurRadius();
    PlaceOrbitWindows(m.layers, centre_x, centre_y);
}

// The layers and the centre turn together.
void Turn() {
    TurnOrbit(m.layers);
    m.master_angle += 1;
    if (m.master_angle > kFullTurn - 1) m.master_angle = 0;
}

[[gnu::always_inline]] inline void Focus() {
    for (int k = 0; k < kOrbitLayerCount; ++k) m.layers[k].len = k % 2 == 0 ? m.lenall : m.lenall >> 1;
    m.focus += 1;
    if (m.focus > kFocusFrames - 1) m.focus = 0;
}

void Wander() {
    m.l += m.vl;
    if (m.l > kFarthestCentre) {
        m.l = kFarthestCentre;
        m.vl = -1;
    }
    if (m.l <= 0) {
        m.l = 0;
        m.vl = 1;
    }
}

[[gnu::always_inline]] inline void Advance() {
    Turn();
    Focus();
    Wander();
}

void SkipMotion(std::int64_t frames) {
    if (frames == 0) return;
    SkipPeriodic(frames - 1, kFullTurn, Turn);
    SkipPeriodic(frames - 1, kFocusFrames, [] {
        TakeBlurRadius();
        Focus();
    });
    SkipPeriodic(frames - 1, kWanderFrames, Wander);
    // The last frame as played, which leaves the corners of its windows.
    PlaceWindows();
    Advance();
}

void Restart() { m = kProgramStart; }

}  // namespace

extern "C" int screen3(void* framebuffer) {
    ScrollStep();
    PlaceWindows();
    ComposeOrbitFrame(framebuffer, image_table.niceplace, m.layers, textscrollerY);
    Advance();
    return 0;
}

const Effect screen3_effect = {"screen3", screen3, Restart, SkipMotion, ScrollStep, kScroll.pixels};
