// Row composition and motion of the four-playfield scene.
#include "effects/four_layer_scene.h"

#include "assets/images.h"
#include "effects/line_addressing.h"
#include "effects/periodic_skip.h"

namespace {
// The rainbow and the cubic scenes cut their layers from images of the same sizes.
static_assert(horizontal_rainbow_width == cubic_horizontal_width && vertical_rainbow_width == cubic_vertical_width);
constexpr int kHorizontalWidth = horizontal_rainbow_width;
constexpr int kVerticalWidth = vertical_rainbow_width;
constexpr int kSplashWidth = splashes1_width;
constexpr std::int32_t kSplashLastColumn = kSplashWidth - kScreenWidth;

// Each position moves `step` half pixels (half rows) a frame and is set
// back to 0 once it passes `limit`.
struct PositionRule {
    std::int32_t FourLayerMotion::*position;
    std::int32_t step;
    std::int32_t limit;
};
constexpr PositionRule kPositionRules[] = {
    {&FourLayerMotion::playfield1_x, 1, 640},
    {&FourLayerMotion::playfield2_x, 2, 640},
    {&FourLayerMotion::playfield3_y, 1, 480},
    {&FourLayerMotion::playfield4_y, 2, 480},
};

void StepPosition(std::int32_t& position, const PositionRule& rule) {
    position += rule.step;
    if (position > rule.limit) position = 0;
}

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
    // Unrolled, the rules become four additions and four compares.
#pragma GCC unroll 4
    for (const PositionRule& rule : kPositionRules) StepPosition(m.*rule.position, rule);
}

void SkipFourLayers(FourLayerMotion& m, std::int64_t frames) {
    // A position runs 0, step, 2 x step ... up to the limit, one value a frame.
    for (const PositionRule& rule : kPositionRules)
        SkipPeriodic(frames, rule.limit / rule.step + 1, [&] { StepPosition(m.*rule.position, rule); });
}

void SweepSplash(std::int32_t& x_playf_angle, std::int32_t& x_pv, std::int32_t speed) {
    x_playf_angle += 2 * x_pv;
    if (x_playf_angle > kSplashLastColumn - 1) x_pv = -speed;
    if (x_playf_angle <= 0) x_pv = speed;
}

void SkipSweep(std::int32_t& x_playf_angle, std::int32_t& x_pv, std::int32_t speed, std::int64_t frames) {
    // Once it has turned (screen5's first pass goes at its own pace, for
    // less than a period), the window runs from one end to the other and
    // back, 2 x speed columns a frame.
    SkipPeriodic(frames, kSplashLastColumn / speed, [&] { SweepSplash(x_playf_angle, x_pv, speed); });
}
