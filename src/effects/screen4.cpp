// screen4: four cubic playfields mixed in equal parts under a splash window
// that sweeps back and forth over the four panels, two columns per frame.
#include "assets/images.h"
#include "effects/four_layer_scene.h"
#include "effects/line_buffers.h"
#include "effects/screen_restarts.h"

namespace {

struct Motion {
    FourLayerMotion layers;
    std::int32_t x_playf_angle;  // the splash window's first column
    std::int32_t x_pv;           // its step, in units of two columns
};
constexpr Motion kProgramStart = {{0, 0, 0, 0}, 640, 1};
constinit Motion m = kProgramStart;

constexpr std::int32_t textscrollerY = kTextBandFirstRow;

}  // namespace

void RestartScreen4() { m = kProgramStart; }

extern "C" int screen4(void* framebuffer) {
    ScrollText2x(scrollbuffer, image_table.font1, TransTable1);
    const FourLayerImages images = {image_table.cubic_horizontal, image_table.cubic_vertical, image_table.splashes1};
    ComposeSplashScene(framebuffer, images, m.layers, m.x_playf_angle, textscrollerY);
    SweepSplash(m.x_playf_angle, m.x_pv, 1);
    AdvanceFourLayers(m.layers);
    return 0;
}
