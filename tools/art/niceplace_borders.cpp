// The garden's borders: a flower bed along the front of the shed and a
// deep border of shrubs and perennials behind the fence, both in bloom,
// and the long grass the mower leaves round the tree and the shed.
#include "art/niceplace_canvas.h"

#include <cmath>

namespace garden {
namespace {

constexpr double kPi = 3.14159265358979;

// A five-petalled flower head, lit from the sun's side, with its eye.
void PaintBlossom(Canvas& canvas, Point at, double r, Color petal, double metres, double turn) {
    const Box box = ClipBox(at.x - r - 1.0, at.y - r - 1.0, at.x + r + 1.0, at.y + r + 1.0);
    for (int y = box.y0; y < box.y1; ++y)
        for (int x = box.x0; x < box.x1; ++x) {
            const double dx = x + 0.5 - at.x, dy = y + 0.5 - at.y, d = std::hypot(dx, dy);
            const double lobes = r < 2.5 ? 1.0 : 0.72 + 0.28 * std::fabs(std::cos(2.5 * (std::atan2(dy, dx) + turn)));
            const double coverage = Clamp01(r * lobes - d + 0.5);
            if (coverage <= 0.0) continue;
            const double sun = SunLight(dx / (r + 0.5), dy / (r + 0.5), 0.8);
            Color c = Scale(petal, 0.55 + 0.65 * sun);
            if (r >= 2.5 && d < r * 0.3) c = Scale(Color{0.85, 0.62, 0.10}, 0.6 + 0.5 * sun);
            canvas.Blend(x, y, Hazed(c, metres), coverage);
        }
}

// A blade of grass: a thin tapering curve from its root upwards.
void PaintBlade(Canvas& canvas, Point root, double height, double lean, Color colour) {
    const int steps = static_cast<int>(height * 1.5) + 1;
    for (int i = 0; i < steps; ++i) {
        const double t = static_cast<double>(i) / steps;
        const double x = root.x + lean * t * t * height, y = root.y - t * height;
        const double half = 0.9 * (1.0 - t) + 0.2;
        const double shade = 0.55 + 0.6 * t;
        for (int px = static_cast<int>(std::floor(x - half)); px <= static_cast<int>(std::ceil(x + half)); ++px)
            canvas.Blend(px, static_cast<int>(y), Scale(colour, shade), Clamp01(half + 0.5 - std::fabs(px + 0.5 - x)) * 0.9);
    }
}

void PaintTuft(Canvas& canvas, Rng& rng, double left, double right, double ground, int blades, double tall) {
    for (int i = 0; i < blades; ++i) {
        const double metres = GroundDistance(ground);
        const Color colour = Hazed(Mix(Color{0.28, 0.50, 0.14}, Color{0.62, 0.70, 0.30}, rng.Uniform()), metres);
        PaintBlade(canvas, {rng.Range(left, right), ground + rng.Range(-2.0, 2.0)}, tall * rng.Range(0.4, 1.0),
                   rng.Range(-0.5, 0.5), colour);
    }
}

struct Planting {
    Color lit, shaded;
    Color bloom;
    double flower_size;
    int flowers;
};

void PaintBorder(Canvas& canvas, double left, double right, double ground, double rmin, double rmax, double leaf,
                 std::uint32_t seed) {
    static constexpr Planting kPlantings[] = {
        {{0.40, 0.62, 0.24}, {0.05, 0.15, 0.06}, {0.85, 0.22, 0.30}, 2.8, 14},
        {{0.52, 0.66, 0.40}, {0.08, 0.17, 0.12}, {0.62, 0.48, 0.88}, 1.3, 40},
        {{0.50, 0.70, 0.22}, {0.07, 0.18, 0.05}, {0.98, 0.84, 0.22}, 2.4, 18},
        {{0.36, 0.56, 0.30}, {0.04, 0.13, 0.08}, {0.96, 0.95, 0.92}, 2.2, 20},
        {{0.44, 0.64, 0.26}, {0.06, 0.16, 0.06}, {0.95, 0.52, 0.68}, 3.0, 12},
    };
    Rng rng(seed);
    const double metres = GroundDistance(ground);
    for (double x = left; x < right; x += rmax * rng.Range(0.9, 1.6)) {
        const Planting& plant = kPlantings[rng.Below(5)];
        const FoliageStyle style{leaf, plant.lit, plant.shaded, metres, seed + static_cast<std::uint32_t>(x)};
        const double height = rng.Range(1.0, 2.2) * rmax;
        const Point centre{x, ground - height * 0.5};
        const std::vector<Clump> clumps =
            CrownClumps(centre, rmax * 1.1, height * 0.55, 9, rmin, rmax, seed + static_cast<std::uint32_t>(x) * 7u);
        for (const Clump& c : clumps) PaintClump(canvas, style, c);
        for (int i = 0; i < plant.flowers; ++i) {
            const double a = rng.Range(0.0, 2.0 * kPi), s = std::sqrt(rng.Uniform());
            const Point at{centre.x + std::cos(a) * s * rmax * 1.1, centre.y + std::sin(a) * s * height * 0.5 - 2.0};
            const Color bloom = Scale(plant.bloom, rng.Range(0.85, 1.1));
            PaintBlossom(canvas, at, plant.flower_size * rng.Range(0.7, 1.2), bloom, metres, rng.Range(0.0, kPi));
        }
    }
}

}  // namespace

void PaintBorders(Canvas& canvas) {
    Rng rng(1401);
    PaintTuft(canvas, rng, kLeftTrunkBase.x - 30.0, kLeftTrunkBase.x + 30.0, kLeftTrunkBase.y + 2.0, 260, 9.0);
    PaintTuft(canvas, rng, kShedFrontRight.x, kShedBackRight.x, kShedBackRight.y + 6.0, 120, 5.0);
    PaintBorder(canvas, 290.0, 490.0, kShedFrontLeft.y + 10.0, 6.0, 11.0, 1.7, 1403);
    PaintBorder(canvas, -10.0, kWidth + 20.0, 398.0, 10.0, 20.0, 2.4, 1405);
}

}  // namespace garden
