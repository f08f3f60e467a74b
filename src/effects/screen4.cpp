// screen4: four cubic playfields mixed in equal parts under a splash window
// that sweeps back and forth over the four panels, two columns per frame.
#include "effects/four_layer_scene.h"
#include "effects/image_table.h"
#include "effects/line_buffers.h"

namespace {
constinit FourLayerMotion motion = {0, 0, 0, 0};
constinit std::int32_t x_playf_angle = 640;
constinit std::int32_t x_pv = 1;
constexpr std::int32_t textscrollerY = 207;
}  // namespace

extern "C" int screen4(void* framebuffer) {
    ScrollText2x(scrollbuffer, image_table.font1, TransTable1);
    const FourLayerImages images = {image_table.cubic_horizontal, image_table.cubic_vertical, image_table.splashes1};
    ComposeSplashScene(framebuffer, images, motion, x_playf_angle, textscrollerY);
    SweepSplash(x_playf_angle, x_pv, 1);
    AdvanceFourLayers(motion);
    return 0;
}
