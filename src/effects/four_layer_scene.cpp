// Row composition and motion of the four-playfield scene.
#include "effects/four_layer_scene.h"

#include "assets/images.h"
#include "effects/line_buffers.h"

namespace {
// The rainbow and the cubic scenes cut their layers from images of the same sizes.
static_assert(horizontal_rainbow_width == cubic_horizontal_width && vertical_rainbow_width == cubic_vertical_width);
constexpr int kHorizontalWidth = horizontal_rainbow_width;
constexpr int kVerticalWidth = vertical_rainbow_width;
constexpr int kSplashWidth = splashes1_width;
}  // namespace

void MixFourLayers(int y, const FourLayerImages& images, const FourLayerMotion& m) {
    // Halving keeps each line inside its image: position 640 gives column 320, whose 320 pixels
    // end at the 640-pixel width, and position 480 gives row offset 240, so y = 239 reads row 479,
    // the last of 480.
    RGB16bppLineAdd4(ibuf1, ImageLine(images.horizontal, kHorizontalWidth, m.playfield1_x >> 1, y),
                     ImageLine(images.horizontal, kHorizontalWidth, m.playfield2_x >> 1, y),
                     ImageLine(images.vertical, kVerticalWidth, 0, y + (m.playfield3_y >> 1)),
                     ImageLine(images.vertical, kVerticalWidth, 0, y + (m.playfield4_y >> 1)));
}

const std::uint16_t* SplashLine(const FourLayerImages& images, int y, std::int32_t column) {
    return ImageLine(images.splash, kSplashWidth, column, y);
}

void ComposeSplashScene(void* framebuffer, const FourLayerImages& images, const FourLayerMotion& motion,
                        std::int32_t splash_column, std::int32_t textscrollerY) {
    for (int y = 0; y < kScreenHeight; ++y) {
        MixFourLayers(y, images, motion);
        std::uint16_t* row = FramebufferRow(framebuffer, y);
        if (!InTextBand(y, textscrollerY)) {
            RGB16bppLineMaskFgBg(row, SplashLine(images, y, splash_column), ibuf1);
            continue;
        }
        // In the band the splash goes back into ibuf1, not into the framebuffer row, because
        // LayTextOver takes its background from there; the framebuffer row is then written once,
        // complete.
        RGB16bppLineMaskFgBg(ibuf1, SplashLine(images, y, splash_column), ibuf1);
        LayTextOver(row, y, textscrollerY);
    }
}

void AdvanceFourLayers(FourLayerMotion& m) {
    m.playfield1_x += 1;
    m.playfield2_x += 2;
    m.playfield3_y += 1;
    m.playfield4_y += 2;
    // The limit itself is still shown: playfield1_x takes 0 to 640 and repeats after 641 frames,
    // playfield2_x takes the even values and repeats after 321.
    if (m.playfield1_x > 640) m.playfield1_x = 0;
    if (m.playfield2_x > 640) m.playfield2_x = 0;
    if (m.playfield3_y > 480) m.playfield3_y = 0;
    if (m.playfield4_y > 480) m.playfield4_y = 0;
}

void SweepSplash(std::int32_t& x_playf_angle, std::int32_t& x_pv, std::int32_t speed) {
    // The step comes before both tests, so a turn acts from the next call: at speed 1, 958 moves
    // to 960, x_pv becomes -1, and the next call gives 958 again. A larger speed can overshoot 959
    // by more.
    x_playf_angle += 2 * x_pv;
    if (x_playf_angle > 959) x_pv = -speed;
    if (x_playf_angle <= 0) x_pv = speed;
}
