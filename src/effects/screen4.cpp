// screen4: four cubic playfields mixed in equal parts under a splash window
// that sweeps back and forth over the four panels, two columns per frame.
#include "assets/images.h"
#include "effects/effects.h"
#include "effects/four_layer_scene.h"
#include "effects/line_addressing.h"

namespace {

struct Motion {
    FourLayerMotion layers;
    std::int32_t x_playf_angle;  // the splash window's first column
    std::int32_t x_pv;           // its step, in units of two columns
};
constexpr Motion kProgramStart = {{0, 0, 0, 0}, 640, 1};
constinit Motion m = kProgramStart;

constexpr std::int32_t textscrollerY = kTextBandFirstRow;
constexpr std::int32_t kSplashSpeed = 1;
constexpr ScrollSpeed kScroll = kScrollBy2;

void ScrollStep() { kScroll.step(scrollbuffer, image_table.font1, TransTable1); }

void SkipMotion(std::int64_t frames) {
    SkipSweep(m.x_playf_angle, m.x_pv, kSplashSpeed, frames);
    SkipFourLayers(m.layers, frames);
}

void Restart() { m = kProgramStart; }

}  // namespace

extern "C" int screen4(void* framebuffer) {
    ScrollStep();
    const FourLayerImages images = {image_table.cubic_horizontal, image_table.cubic_vertical, image_table.splashes1};
    ComposeSplashScene(framebuffer, images, m.layers, m.x_playf_angle, textscrollerY);
    SweepSplash(m.x_playf_angle, m.x_pv, kSplashSpeed);
    AdvanceFourLayers(m.layers);
    return 0;
}

const Effect screen4_effect = {"screen4", screen4, Restart, SkipMotion, ScrollStep, kScroll.pixels};
