// screen5: the cubic scene of screen4 subtracted from a drifting repeating
// texture, with the subtraction reversed in the text band so the band shows
// the mirrored tones of the rows around it.
#include "assets/images.h"
#include "effects/four_layer_scene.h"
#include "effects/line_buffers.h"
#include "effects/screen_restarts.h"

namespace {

struct Motion {
    FourLayerMotion layers;
    std::int32_t sx;             // the texture window's first column, 0-159
    std::int32_t sy;             // and its first row, 0-119
    std::int32_t x_playf_angle;  // the splash window's first column
    std::int32_t x_pv;           // its step, in units of two columns
};
constexpr Motion kProgramStart = {{0, 0, 0, 0}, 0, 0, 640, 1};
constinit Motion m = kProgramStart;

constexpr std::int32_t textscrollerY = kTextBandFirstRow;

}  // namespace

void RestartScreen5() { m = kProgramStart; }

extern "C" int screen5(void* framebuffer) {
    ScrollText2x(scrollbuffer, image_table.font1, TransTable1);
    const FourLayerImages images = {image_table.cubic_horizontal, image_table.cubic_vertical, image_table.splashes1};
    for (int y = 0; y < kScreenHeight; ++y) {
        MixFourLayers(y, images, m.layers);
        RGB16bppLineMaskFgBg(ibuf1, SplashLine(images, y, m.x_playf_angle), ibuf1);
        const std::uint16_t* texture = ImageLine(image_table.repeating_texture1, repeating_texture1_width, m.sx, y + m.sy);
        std::uint16_t* row = FramebufferRow(framebuffer, y);
        if (!InTextBand(y, textscrollerY)) {
            RGB16bppLineSub(row, texture, ibuf1);
            continue;
        }
        RGB16bppLineSub(ibuf1, ibuf1, texture);
        LayTextOver(row, y, textscrollerY);
    }
    SweepSplash(m.x_playf_angle, m.x_pv, 2);
    m.sx -= 2;
    m.sy -= 1;
    if (m.sx < 0) m.sx = 159;
    if (m.sy < 0) m.sy = 119;
    AdvanceFourLayers(m.layers);
    return 0;
}
