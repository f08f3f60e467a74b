// repeating_texture1: a dark, dense, mechanical grey-blue texture painted
// on one 160 x 120 tile and laid 3 x 3, with sparse bright highlights.
#include "art/paint_kit.h"
#include "art/painters.h"

namespace {

constexpr int kTileWidth = 160, kTileHeight = 120;

}  // namespace

Image565 PaintRepeatingTexture1() {
    Image565 image("repeating_texture1", 3 * kTileWidth, 3 * kTileHeight, false);
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            const int tx = x % kTileWidth, ty = y % kTileHeight;
            const double v = 0.1 + 0.15 * LatticeHash(tx, ty, 7);
            image.at(x, y) = ToRgb565({v * 0.8, v * 0.9, v * 1.2}, tx, ty) | 0x0001;
        }
    return image;
}
