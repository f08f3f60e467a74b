// Whole frames of each effect computed from their defining formulas, line
// by line with the per-channel reference blends, for a given motion state:
// the yardstick the effect tests compare the real frames with.
#pragma once

#include "screen/screen.h"
#include "tests/line/line_reference.h"

#include <array>
#include <cstdint>
#include <vector>

using Frame = std::vector<std::uint16_t>;  // the screen, row after row


struct FourLayerState {
    int playfield1_x, playfield2_x, playfield3_y, playfield4_y;
    int splash_column;
};

struct SceneImages {
    const std::uint16_t* horizontal;  // the size of horizontal_rainbow
    const std::uint16_t* vertical;    // the size of vertical_rainbow
    const std::uint16_t* splash;      // the size of splashes1
};

// The equal mix of the four layers for row y, with the splash laid over it.
Line ReferenceScene(const SceneImages& images, const FourLayerState& state, int y);

// screen1 and screen4: the scene, the strip over it in the band.
Frame ReferenceSplashFrame(const SceneImages& images, const FourLayerState& state, const std::uint16_t* strip);

// screen5: texture minus scene outside the band, scene minus texture in it
// with the strip over that. The texture has the size of repeating_texture1, its
// window at (sx, sy).
Frame ReferenceSubtractiveFrame(const SceneImages& images, const FourLayerState& state, const std::uint16_t* texture,
                                int sx, int sy, const std::uint16_t* strip);

// The texture-minus-scene value that rows outside the band show, for any row.
Line ReferenceOutsideSubtraction(const SceneImages& images, const FourLayerState& state,
                                 const std::uint16_t* texture, int sx, int sy, int y);

// screen2 and screen3: the average of eight windows of an image the size of sinus, with
// corners (x[k], y[k]), rows outside the image taken from its nearest row.
Frame ReferenceOrbitFrame(const std::uint16_t* image, const std::array<int, 8>& x, const std::array<int, 8>& y,
                          const std::uint16_t* strip);

// The 320 pixels of an image `width` wide starting at (x, y).
Line ImageLineAt(const std::uint16_t* image, int width, int x, int y);
