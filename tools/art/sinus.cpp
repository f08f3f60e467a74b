// sinus: soft yellow and slate-blue bands waving along steep diagonals
// from lower left to upper right, painted on one 320 x 240 tile and laid
// 2 x 2. Every pixel lies on the 52-colour ramp red t, green 2t or 2t + 1,
// blue 31 - t (t from 6 to 31), the green bit carrying the half steps.
#include "tools/art/paint_kit.h"
#include "tools/art/painters.h"

#include <numbers>
#include <vector>

namespace {

constexpr int kTileWidth = sinus_width / 2, kTileHeight = sinus_height / 2;
constexpr int kRampSteps = 52;

// A plane wave whose phase advances `across` whole turns over the tile's
// width and `down` over its height, so it wraps seamlessly at the tile's
// edges. Its crests run up and to the right at a slope of
// 0.75 × across / down: (3, 1) climbs at 2.25.
double Wave(int across, int down, double x, double y) {
    return 2.0 * std::numbers::pi * (across * x / kTileWidth + down * y / kTileHeight);
}

// Two steep crest families beating against each other, bent by a slow
// wave along the crests so the bands sway.
double Field(int x, int y) {
    const double sway = 1.2 * std::sin(Wave(0, 1, x, y)) + 0.6 * std::sin(Wave(1, 2, x, y) + 1.3);
    return std::sin(Wave(3, 1, x, y) + sway) + 0.5 * std::sin(Wave(5, 2, x, y) - 0.5 * sway + 1.0);
}

std::uint16_t RampColour(int step) {
    const int t = 6 + step / 2;
    return Rgb565(t, 2 * t + (step & 1), 31 - t);
}

}  // namespace

Image565 PaintSinus() {
    std::vector<double> field(kTileWidth * kTileHeight);
    double lo = 1e9, hi = -1e9;
    for (int y = 0; y < kTileHeight; ++y)
        for (int x = 0; x < kTileWidth; ++x) {
            const double v = Field(x, y);
            field[y * kTileWidth + x] = v;
            lo = std::min(lo, v);
            hi = std::max(hi, v);
        }
    Image565 image("sinus", sinus_width, sinus_height, false);
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            const int tx = x % kTileWidth, ty = y % kTileHeight;
            const double level = (field[ty * kTileWidth + tx] - lo) / (hi - lo) * (kRampSteps - 1);
            const int step = std::clamp(static_cast<int>(level + DitherThreshold(tx, ty)), 0, kRampSteps - 1);
            image.at(x, y) = RampColour(step);
        }
    return image;
}
