// screen2: eight windows of `sinus` on a circle about a fixed centre,
// turning one degree per frame, the radius breathing between 50 and 120
// pixels one step every 21 frames; the scroller at four pixels per frame.
#include "assets/images.h"
#include "effects/effects.h"
#include "effects/line_addressing.h"
#include "effects/orbit_windows.h"
#include "effects/periodic_skip.h"

namespace {

constexpr std::int32_t kSmallestRadius = 50;
constexpr std::int32_t kLargestRadius = 120;
constexpr std::int32_t kFramesPerRadiusStep = 21;
// The radius rises from the smallest to the largest, takes one step more
// there and falls back: one step for each radius between them on the way
// up and down, and one for each end.
constexpr std::int64_t kBreathFrames = kFramesPerRadiusStep * (2 * (kLargestRadius - kSmallestRadius) + 1);

struct Motion {
    OrbitLayers layers;
    std::int32_t lenall;  // the radius every layer takes after the frame
    std::int32_t z;       // its direction, +1 or -1
    std::int32_t l;       // frames since its last step
};
constexpr Motion kProgramStart = {kOrbitStart, kSmallestRadius, 1, 0};
constinit Motion m = kProgramStart;

constexpr std::int32_t CX = 319;
constexpr std::int32_t CY = 239;
constexpr std::int32_t textscrollerY = kTextBandFirstRow;
constexpr ScrollSpeed kScroll = kScrollBy4;

void ScrollStep() { kScroll.step(scrollbuffer, image_table.font1, TransTable1); }

void PlaceWindows() { PlaceOrbitWindows(m.layers, CX - 160, CY - 120); }

// The layers take the radius; every 21st frame it steps, turning at its
// ends. A step the frame and the skip share is inlined into both, so that
// sharing it costs the frame nothing.
[[gnu::always_inline]] inline void Breathe() {
    for (OrbitLayer& layer : m.layers) layer.len = m.lenall;
    m.l += 1;
    if (m.l <= kFramesPerRadiusStep - 1) return;
    m.l = 0;
    m.lenall += m.z;
    if (m.lenall > kLargestRadius && m.z == 1) {
        m.z = -1;
        m.lenall = kLargestRadius;
    }
    if (m.lenall <= kSmallestRadius && m.z == -1) {
        m.z = 1;
        m.lenall = kSmallestRadius;
    }
}

[[gnu::always_inline]] inline void Advance() {
    TurnOrbit(m.layers);
    Breathe();
}

void SkipMotion(std::int64_t frames) {
    if (frames == 0) return;
    SkipOrbitTurns(m.layers, frames - 1);
    SkipPeriodic(frames - 1, kBreathFrames, [] { Breathe(); });
    // The last frame as played, which leaves the corners of its windows.
    PlaceWindows();
    Advance();
}

void Restart() { m = kProgramStart; }

}  // namespace

extern "C" int screen2(void* framebuffer) {
    ScrollStep();
    PlaceWindows();
    ComposeOrbitFrame(framebuffer, image_table.sinus, m.layers, textscrollerY);
    Advance();
    return 0;
}

const Effect screen2_effect = {"screen2", screen2, Restart, SkipMotion, ScrollStep, kScroll.pixels};
