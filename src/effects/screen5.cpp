// screen5: the cubic scene of screen4 subtracted from a drifting repeating
// texture, with the subtraction reversed in the text band so the band shows
// the mirrored tones of the rows around it.
#include "assets/image_rules.h"
#include "assets/images.h"
#include "effects/effects.h"
#include "effects/four_layer_scene.h"
#include "effects/line_addressing.h"
#include "effects/periodic_skip.h"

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
constexpr std::int32_t kSplashSpeed = 2;
constexpr ScrollSpeed kScroll = kScrollBy2;

// The tile that repeating_texture1 repeats.
constexpr std::int32_t kTileWidth = repeating_texture1_rules.tile_width;
constexpr std::int32_t kTileHeight = repeating_texture1_rules.tile_height;

void ScrollStep() { kScroll.step(scrollbuffer, image_table.font1, TransTable1); }

// The texture window drifts left by 2 columns and up by 1 row a frame,
// wrapping to the tile's last column and row.
void DriftTextureAcross() {
    m.sx -= 2;
    if (m.sx < 0) m.sx = kTileWidth - 1;
}
void DriftTextureDown() {
    m.sy -= 1;
    if (m.sy < 0) m.sy = kTileHeight - 1;
}

void SkipMotion(std::int64_t frames) {
    SkipSweep(m.x_playf_angle, m.x_pv, kSplashSpeed, frames);
    // The column takes the odd values below the tile's width (after the 0
    // of the very first frame), the row every value below its height.
    SkipPeriodic(frames, kTileWidth / 2, DriftTextureAcross);
    SkipPeriodic(frames, kTileHeight, DriftTextureDown);
    SkipFourLayers(m.layers, frames);
}

void Restart() { m = kProgramStart; }

}  // namespace

extern "C" int screen5(void* framebuffer) {
    ScrollStep();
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
    SweepSplash(m.x_playf_angle, m.x_pv, kSplashSpeed);
    DriftTextureAcross();
    DriftTextureDown();
    AdvanceFourLayers(m.layers);
    return 0;
}

const Effect screen5_effect = {"screen5", screen5, Restart, SkipMotion, ScrollStep, kScroll.pixels};
