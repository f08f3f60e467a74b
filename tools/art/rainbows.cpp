// horizontal_rainbow and vertical_rainbow: the fully saturated hue sweep
// along the columns (period 320) and down the rows (period 240), each
// pattern laid twice. Every column (row) is one colour, its channels
// rounded to RGB565, except a few chosen ones whose in-between channel is
// ordered-dithered by a single step: 70 of the 320 columns, and 16 of every
// 240 rows (green only).
#include "tools/art/paint_kit.h"
#include "tools/art/painters.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numeric>
#include <vector>

namespace {

constexpr std::array<int, 3> kChannelMax = {31, 63, 31};

// One colour of the sweep: channel levels to draw, and the channel (if any)
// dithered up by one step on a `fraction` of its pixels.
struct SweepColour {
    std::array<int, 3> level;
    int dithered_channel = -1;
    double fraction = 0.0;
};

// Hue 360° × i / period at full saturation and value, as unrounded levels.
// Exactly one channel lies between 0 and its maximum in each 60° sector.
std::array<double, 3> HueLevels(int i, int period) {
    const double h = 6.0 * i / period;
    const int sector = static_cast<int>(h);
    const double up = h - sector, down = 1.0 - up;
    static constexpr std::array<std::array<int, 3>, 6> kSectorShape = {{
        {1, 2, 0}, {3, 1, 0}, {0, 1, 2}, {0, 3, 1}, {2, 0, 1}, {1, 0, 3},
    }};  // per channel: 0 off, 1 full, 2 rising, 3 falling
    std::array<double, 3> levels{};
    for (int c = 0; c < 3; ++c) {
        const int shape = kSectorShape[sector][c];
        const double v = shape == 0 ? 0.0 : shape == 1 ? 1.0 : shape == 2 ? up : down;
        levels[c] = v * kChannelMax[c];
    }
    return levels;
}

// The sweep over `period` steps, dithering the `dithered_count` steps whose
// in-between channel (restricted to `only_channel` unless it is -1) lies
// nearest half-way between two levels.
std::vector<SweepColour> HueSweep(int period, int dithered_count, int only_channel) {
    std::vector<std::array<double, 3>> exact(period);
    std::vector<int> between(period, -1);  // the channel lying between two levels
    std::vector<double> halfway_distance(period, 1.0);
    for (int i = 0; i < period; ++i) {
        exact[i] = HueLevels(i, period);
        for (int c = 0; c < 3; ++c) {
            const double f = exact[i][c] - std::floor(exact[i][c]);
            if (f > 0.0 && (only_channel < 0 || only_channel == c)) {
                between[i] = c;
                halfway_distance[i] = std::abs(f - 0.5);
            }
        }
    }
    std::vector<int> order(period);
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return halfway_distance[a] < halfway_distance[b]; });
    std::vector<bool> dithered(period, false);
    for (int rank = 0; rank < dithered_count; ++rank) dithered[order[rank]] = true;

    std::vector<SweepColour> sweep(period);
    for (int i = 0; i < period; ++i) {
        for (int c = 0; c < 3; ++c) sweep[i].level[c] = static_cast<int>(std::lround(exact[i][c]));
        if (!dithered[i]) continue;
        const int c = between[i];
        sweep[i].level[c] = static_cast<int>(std::floor(exact[i][c]));
        sweep[i].dithered_channel = c;
        sweep[i].fraction = exact[i][c] - sweep[i].level[c];
    }
    return sweep;
}

// Colour `s` at a pixel whose ordered-dither threshold is `threshold`.
std::uint16_t SweepPixel(const SweepColour& s, double threshold) {
    std::array<int, 3> level = s.level;
    if (s.dithered_channel >= 0 && threshold < s.fraction) ++level[s.dithered_channel];
    return Rgb565(level[0], level[1], level[2]);
}

}  // namespace

Image565 PaintHorizontalRainbow() {
    constexpr int kPeriod = horizontal_rainbow_width / 2;
    const std::vector<SweepColour> sweep = HueSweep(kPeriod, 70, -1);
    Image565 image("horizontal_rainbow", horizontal_rainbow_width, horizontal_rainbow_height, false);
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
            image.at(x, y) = SweepPixel(sweep[x % kPeriod], DitherThreshold(x % kPeriod, y));
    return image;
}

Image565 PaintVerticalRainbow() {
    constexpr int kPeriod = vertical_rainbow_height / 2;
    constexpr int kGreen = 1;
    const std::vector<SweepColour> sweep = HueSweep(kPeriod, 16, kGreen);
    Image565 image("vertical_rainbow", vertical_rainbow_width, vertical_rainbow_height, false);
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
            image.at(x, y) = SweepPixel(sweep[y % kPeriod], DitherThreshold(x, y % kPeriod));
    return image;
}
