// screen5: the cubic scene of screen4 subtracted from a drifting repeating
// texture, with the subtraction reversed in the text band so the band shows
// the mirrored tones of the rows around it.
#include "effects/four_layer_scene.h"
#include "effects/image_table.h"
#include "effects/line_buffers.h"

namespace {
constinit FourLayerMotion motion = {0, 0, 0, 0};
constinit std::int32_t sx = 0;
constinit std::int32_t sy = 0;
constinit std::int32_t x_playf_angle = 640;
constinit std::int32_t x_pv = 1;
constexpr std::int32_t textscrollerY = 207;
constexpr int kTextureWidth = 480;
}  // namespace

extern "C" int screen5(void* framebuffer) {
    ScrollText2x(scrollbuffer, image_table.font1, TransTable1);
    const FourLayerImages images = {image_table.cubic_horizontal, image_table.cubic_vertical, image_table.splashes1};
    for (int y = 0; y < kScreenHeight; ++y) {
        MixFourLayers(y, images, motion);
        RGB16bppLineMaskFgBg(ibuf1, SplashLine(images, y, x_playf_angle), ibuf1);
        const std::uint16_t* texture = ImageLine(image_table.repeating_texture1, kTextureWidth, sx, y + sy);
        std::uint16_t* row = FramebufferRow(framebuffer, y);
        if (!InTextBand(y, textscrollerY)) {
            RGB16bppLineSub(row, texture, ibuf1);
            continue;
        }
        RGB16bppLineSub(ibuf1, ibuf1, texture);
        LayTextOver(row, y, textscrollerY);
    }
    SweepSplash(x_playf_angle, x_pv, 2);
    sx -= 2;
    sy -= 1;
    if (sx < 0) sx = 159;
    if (sy < 0) sy = 119;
    AdvanceFourLayers(motion);
    return 0;
}
