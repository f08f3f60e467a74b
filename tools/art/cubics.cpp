// cubic_horizontal and cubic_vertical: green and blue plaids with red 0.
// Each channel follows a profile: a run of smooth ramps, each climbing to
// full intensity or falling to dark from a level the previous ramp did not
// end at, so ramps meet in hard jumps. The first ramps are wide (about 40 %
// of the span together, the very first sweeping every level) and each one
// after is narrower by a fixed ratio.
#include "tools/art/paint_kit.h"
#include "tools/art/painters.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Ramp widths over `length` shrinking by `ratio` each time; the two
// widest share 1 - ratio² of the span (40 % at ratio 0.775). Ramps stop
// shrinking at `narrowest`, and the last absorbs what remains.
std::vector<int> NarrowingWidths(int length, double ratio, int narrowest) {
    std::vector<int> widths;
    double width = length * (1.0 - ratio);
    int left = length;
    while (left > 0) {
        int w = std::max(narrowest, static_cast<int>(std::lround(width)));
        if (left - w < narrowest) w = left;
        widths.push_back(w);
        left -= w;
        width *= ratio;
    }
    return widths;
}

// Eased ramp: mostly linear so no level is skipped, softened at both ends.
double RampShape(double t) { return 0.8 * t + 0.2 * Smoothstep(0.0, 1.0, t); }

// Intensity in [0, 1] at each position of a profile with the given ramp
// widths. The first ramp rises from dark to full; the rest alternate
// falling and rising, each starting part-way (a hard jump from where the
// previous one ended) and ending at dark or full.
std::vector<double> RampProfile(const std::vector<int>& widths, std::uint64_t seed) {
    Rng rng(seed);
    std::vector<double> profile;
    bool rising = true;
    double from = 0.0;
    for (const int w : widths) {
        const double to = rising ? 1.0 : 0.0;
        for (int i = 0; i < w; ++i) profile.push_back(Lerp(from, to, RampShape(w > 1 ? i / (w - 1.0) : 1.0)));
        rising = !rising;
        from = rising ? rng.Range(0.25, 0.55) : rng.Range(0.45, 0.75);
    }
    return profile;
}

int Level(double intensity, int max_level) { return static_cast<int>(std::lround(intensity * max_level)); }

}  // namespace

Image565 PaintCubicHorizontal() {
    constexpr int kPeriod = cubic_horizontal_width / 2;
    const std::vector<double> green = RampProfile(NarrowingWidths(kPeriod, 0.775, 4), 0x9E11);
    const std::vector<double> blue = RampProfile(NarrowingWidths(240, 0.775, 4), 0xB1E5);
    Image565 image("cubic_horizontal", cubic_horizontal_width, cubic_horizontal_height, false);
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
            image.at(x, y) = Rgb565(0, Level(green[x % kPeriod], 63), Level(blue[y], 31));
    return image;
}

// Blue is ordered-dithered by one step across each column; the lower copy
// of the 240 rows flips that dither on a scattering of pixels, about 3 % of
// all, so the vertical wrap changes a few pixels by one step of blue.
Image565 PaintCubicVertical() {
    constexpr int kPeriod = cubic_vertical_height / 2;
    constexpr double kRedrawnShare = 0.03;
    const std::vector<double> blue = RampProfile(NarrowingWidths(320, 0.8, 3), 0x51DE);
    std::vector<double> green = RampProfile(NarrowingWidths(kPeriod, 0.74, 3), 0x7A11);
    std::reverse(green.begin(), green.end());

    int dithered_columns = 0;
    for (const double b : blue) dithered_columns += std::fmod(b * 31.0, 1.0) > 0.0;
    const double flip_chance = std::min(1.0, kRedrawnShare * 320 / std::max(1, dithered_columns));

    Image565 image("cubic_vertical", cubic_vertical_width, cubic_vertical_height, false);
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            const double exact = blue[x] * 31.0;
            const int floor_level = static_cast<int>(exact);
            bool up = DitherThreshold(x, y % kPeriod) < exact - floor_level;
            if (y >= kPeriod && exact > floor_level && LatticeHash(x, y, 0xF11B) < flip_chance) up = !up;
            image.at(x, y) = Rgb565(0, Level(green[y % kPeriod], 63), floor_level + up);
        }
    return image;
}
