// The four-playfield scene shared by the rainbow and the two cubic effects:
// two layers cut from a 640x240 image at horizontal positions, two from a
// 320x480 image at vertical positions, mixed in equal parts, with a splash
// window masked over the mix.
//
// Positions count half pixels (half rows): position p selects column
// (row offset) p / 2. Each effect owns its own FourLayerMotion.
#pragma once

#include <cstdint>

struct FourLayerMotion {
    std::int32_t playfield1_x;
    std::int32_t playfield2_x;
    std::int32_t playfield3_y;
    std::int32_t playfield4_y;
};

struct FourLayerImages {
    const std::uint16_t* horizontal;  // the size of horizontal_rainbow, layers 1 and 2
    const std::uint16_t* vertical;    // the size of vertical_rainbow, layers 3 and 4
    const std::uint16_t* splash;      // splashes1
};

// ibuf1 = the equal mix of the four layers' lines for framebuffer row y.
void MixFourLayers(int y, const FourLayerImages& images, const FourLayerMotion& motion);

// The 320-pixel splash line for row y of a window starting at `column`.
const std::uint16_t* SplashLine(const FourLayerImages& images, int y, std::int32_t column);

// A whole frame of the scene shown directly: the splash window over the
// mix, the strip over both in the text band.
void ComposeSplashScene(void* framebuffer, const FourLayerImages& images, const FourLayerMotion& motion,
                        std::int32_t splash_column, std::int32_t textscrollerY);

// The per-frame step: +1, +2, +1, +2, each wrapped to 0 past 640 (640 for
// the horizontal positions, 480 for the vertical ones).
void AdvanceFourLayers(FourLayerMotion& motion);
// As `frames` of those steps.
void SkipFourLayers(FourLayerMotion& motion, std::int64_t frames);

// The splash window's back-and-forth: it moves by 2 * x_pv columns, turns
// to -speed past 959 and to +speed at 0.
void SweepSplash(std::int32_t& x_playf_angle, std::int32_t& x_pv, std::int32_t speed);
// As `frames` of those steps, for a window that meets both ends exactly,
// as screen4's and screen5's do.
void SkipSweep(std::int32_t& x_playf_angle, std::int32_t& x_pv, std::int32_t speed, std::int64_t frames);
