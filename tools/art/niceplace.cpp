// The painter of niceplace: a sunny garden seen over its fence, with sky
// and clouds above the woods beyond a hedge, two trees, a wooden shed on
// the lawn and flower borders. The parts are painted back to front on one
// canvas; the camera then adds what a lens and film add (a slight softness,
// a darkening towards the corners, warmer and less saturated colour, a fine
// grain) and the picture is dithered to RGB565.
#include "tools/art/niceplace_canvas.h"
#include "tools/art/painters.h"

#include <algorithm>
#include <cmath>

namespace {

// A lens never draws an edge as hard as a painter's coverage does: each
// pixel takes a little of its four neighbours.
Color Softened(const garden::Canvas& canvas, int x, int y) {
    Color sum = Scale(canvas.at(x, y), 0.6);
    const int left = std::max(x - 1, 0), right = std::min(x + 1, garden::kWidth - 1);
    const int up = std::max(y - 1, 0), down = std::min(y + 1, garden::kHeight - 1);
    for (const Color& c : {canvas.at(left, y), canvas.at(right, y), canvas.at(x, up), canvas.at(x, down)})
        sum = Add(sum, Scale(c, 0.1));
    return sum;
}

Color Photographed(Color c, int x, int y) {
    const double dx = (x + 0.5) / garden::kWidth - 0.5, dy = (y + 0.5) / garden::kHeight - 0.5;
    const double falloff = 1.0 - 0.35 * (dx * dx + dy * dy);
    const double grain = 1.0 + 0.035 * (LatticeHash(x, y, 1501) + LatticeHash(x, y, 1502) - 1.0);
    const double k = falloff * grain;
    // Film renders colour a little less saturated than paint, and warmer.
    const double grey = 0.30 * c.r + 0.59 * c.g + 0.11 * c.b;
    const Color muted = Mix(Color{grey, grey, grey}, c, 0.88);
    return {muted.r * k * 1.02, muted.g * k, muted.b * k * 0.97};
}

}  // namespace

Image565 PaintNiceplace() {
    garden::Canvas canvas;
    garden::PaintSky(canvas);
    garden::PaintLawn(canvas);
    garden::PaintDistantTrees(canvas);
    garden::PaintTrees(canvas);
    garden::PaintShed(canvas);
    garden::PaintBorders(canvas);
    garden::PaintFence(canvas);

    Image565 image("niceplace", garden::kWidth, garden::kHeight, false);
    for (int y = 0; y < garden::kHeight; ++y)
        for (int x = 0; x < garden::kWidth; ++x)
            image.at(x, y) = ToRgb565(Photographed(Softened(canvas, x, y), x, y), x, y);
    return image;
}
