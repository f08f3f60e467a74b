// The painter of niceplace: a sunny garden seen over its fence, with sky
// and clouds above the woods beyond a hedge, two trees, a wooden shed on the
// lawn and flower borders. The parts are painted back to front on one
// canvas and the finished picture is dithered to RGB565.
#include "art/niceplace_canvas.h"
#include "art/painters.h"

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
        for (int x = 0; x < garden::kWidth; ++x) image.at(x, y) = ToRgb565(canvas.at(x, y), x, y);
    return image;
}
