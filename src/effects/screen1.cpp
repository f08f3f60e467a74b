// screen1: four rainbow playfields mixed in equal parts under the fixed
// splash panel 2, with the scroller at two pixels per frame.
#include "assets/images.h"
#include "effects/effects.h"
#include "effects/four_layer_scene.h"
#include "effects/line_addressing.h"

namespace {
constexpr FourLayerMotion kProgramStart = {0, 0, 0, 0};
constinit FourLayerMotion motion = kProgramStart;
constexpr std::int32_t textscrollerY = kTextBandFirstRow;
constexpr std::int32_t kSplashPanel2 = 2 * kScreenWidth;
constexpr ScrollSpeed kScroll = kScrollBy2;

void ScrollStep() { kScroll.step(scrollbuffer, image_table.font1, TransTable1); }

void SkipMotion(std::int64_t frames) { SkipFourLayers(motion, frames); }

void Restart() { motion = kProgramStart; }

}  // namespace

extern "C" int screen1(void* framebuffer) {
    ScrollStep();
    const FourLayerImages images = {image_table.horizontal_rainbow, image_table.vertical_rainbow,
                                    image_table.splashes1};
    ComposeSplashScene(framebuffer, images, motion, kSplashPanel2, textscrollerY);
    AdvanceFourLayers(motion);
    return 0;
}

const Effect screen1_effect = {"screen1", screen1, Restart, SkipMotion, ScrollStep, kScroll.pixels};
