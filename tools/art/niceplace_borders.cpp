// The garden's borders: a flower bed along the front of the shed and a
// deep border of shrubs and perennials behind the fence, both in bloom,
// and the long grass the mower leaves round the tree and the shed.
#include "tools/art/niceplace_canvas.h"

#include <cmath>

namespace garden {
namespace {

// A five-petalled flower head, lit from the sun's side, with its eye.
void PaintBlossom(Canvas& canvas, Point at, double r, Color petal, double metres, double turn) {
    const Box box = ClipBox(at.x - r - 1.0, at.y - r - 1.0, at.x + r + 1.0, at.y + r + 1.0);
    for (int y = box.y0; y < box.y1; ++y)
        for (int x = box.x0; x < box.x1; ++x) {
            const double dx = x + 0.5 - at.x, dy = y + 0.5 - at.y, d = std::hypot(dx, dy);
            // The cosine's absolute value repeats every 72 degrees, which makes five petals whose
            // edge swings between 0.72 r and r. The jump of atan2 from pi to -pi doesn't show,
            // since 2.5 turns that full circle into five half-waves. Below a radius of 2.5 pixels
            // the head is a plain disc.
            const double lobes = r < 2.5 ? 1.0 : 0.72 + 0.28 * std::fabs(std::cos(2.5 * (std::atan2(dy, dx) + turn)));
            // Coverage is one half on the petal's edge and ramps over one pixel, which smooths the
            // outline.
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
    // At least 1.5 samples for each pixel of height, so no row is skipped: a height of 9 gives 14
    // samples, 0.64 pixels apart.
    const int steps = static_cast<int>(height * 1.5) + 1;
    for (int i = 0; i < steps; ++i) {
        const double t = static_cast<double>(i) / steps;
        // The sideways shift grows with the square of t, so a blade leaves its root upright and
        // bends towards the tip. lean is a fraction of the height: 0.5 on a 9 pixel blade carries
        // the tip nearly 4.5 pixels across.
        const double x = root.x + lean * t * t * height, y = root.y - t * height;
        const double half = 0.9 * (1.0 - t) + 0.2;
        const double shade = 0.55 + 0.6 * t;
        // Nothing is clipped here, and plants near the picture's sides reach past it, so Blend is
        // handed columns off the canvas.
        for (int px = static_cast<int>(std::floor(x - half)); px <= static_cast<int>(std::ceil(x + half)); ++px)
            canvas.Blend(px, static_cast<int>(y), Scale(colour, shade),
                         Clamp01(half + 0.5 - std::fabs(px + 0.5 - x)) * 0.9);
    }
}

void PaintTuft(Canvas& canvas, Rng& rng, double left, double right, double ground, int blades, double tall) {
    for (int i = 0; i < blades; ++i) {
        const double metres = GroundDistance(ground);
        const Color colour = Hazed(Mix(Color{0.28, 0.50, 0.14}, Color{0.62, 0.70, 0.30}, rng.Uniform()), metres);
        // Random values are drawn into locals first, because C++ leaves the order of evaluating
        // call arguments open; drawn inside the call, the picture could differ between compilers.
        const Point root{rng.Range(left, right), ground + rng.Range(-2.0, 2.0)};
        const double height = tall * rng.Range(0.4, 1.0);
        const double lean = rng.Range(-0.5, 0.5);
        PaintBlade(canvas, root, height, lean, colour);
    }
}

struct Planting {
    Color lit, shaded;
    Color bloom;
    double flower_size;
    int flowers;  // 0 for a shrub grown for its leaves
};

// Flowers open in a few sprays on the upper, sunward side of a plant.
void PaintSprays(Canvas& canvas, Rng& rng, const Planting& plant, Point centre, double rx, double ry, double metres) {
    const int sprays = 2 + rng.Below(3);
    for (int s = 0; s < sprays; ++s) {
        const Point spray{centre.x + rng.Range(-0.8, 0.7) * rx, centre.y - rng.Range(0.0, 0.8) * ry};
        // Integer division drops the remainder: 50 flowers in 4 sprays give 12 each, 48 in all.
        for (int i = 0; i < plant.flowers / sprays; ++i) {
            const double a = rng.Range(0.0, 2.0 * kPi), spread = rng.Uniform() * rx * 0.45;
            const Point at{spray.x + std::cos(a) * spread, spray.y + std::sin(a) * spread * 0.7};
            const Color bloom = Scale(plant.bloom, rng.Range(0.8, 1.1));
            const double size = plant.flower_size * rng.Range(0.7, 1.2);
            const double turn = rng.Range(0.0, kPi);
            PaintBlossom(canvas, at, size, bloom, metres, turn);
        }
    }
}

// A flower spike (lupin, foxglove): a stem with blooms crowding its upper
// part, smaller towards the tip.
void PaintSpike(Canvas& canvas, Rng& rng, Point root, double height, Color bloom, double metres) {
    const double lean = rng.Range(-0.12, 0.12);
    PaintBlade(canvas, root, height, lean * 3.0, Hazed(Color{0.25, 0.42, 0.14}, metres));
    for (double t = 0.35; t < 1.0; t += 0.045) {
        // This repeats PaintBlade's curve with the same lean, so the blooms sit on the stem give
        // or take 1.2 pixels; change both together.
        const Point at{root.x + lean * 3.0 * t * t * height + rng.Range(-1.2, 1.2), root.y - t * height};
        const Color shade = Scale(bloom, rng.Range(0.8, 1.1));
        const double turn = rng.Range(0.0, kPi);
        // The radius falls from 2.52 at the lowest bloom to about 1 at the top, so only the lowest
        // is large enough for PaintBlossom to give it petals and an eye.
        PaintBlossom(canvas, at, 2.4 * (1.15 - t) + 0.6, shade, metres, turn);
    }
}

// Plants stand in a row from left to right, later ones over earlier ones. Everything follows from
// the seed, so a border is the same on every run, but one extra draw from rng changes all the
// plants after it.
void PaintBorder(Canvas& canvas, double left, double right, double ground, double rmin, double rmax, double leaf,
                 std::uint32_t seed) {
    // The number of rows must match the Below(7) that picks one, as kSpikes must match Below(4).
    static constexpr Planting kPlantings[] = {
        {{0.40, 0.62, 0.24}, {0.05, 0.15, 0.06}, {0.85, 0.16, 0.24}, 2.8, 24},
        {{0.52, 0.66, 0.40}, {0.08, 0.17, 0.12}, {0.62, 0.48, 0.88}, 1.4, 50},
        {{0.50, 0.70, 0.22}, {0.07, 0.18, 0.05}, {0.98, 0.84, 0.22}, 2.4, 30},
        {{0.36, 0.56, 0.30}, {0.04, 0.13, 0.08}, {0.96, 0.95, 0.92}, 2.2, 30},
        {{0.44, 0.64, 0.26}, {0.06, 0.16, 0.06}, {0.95, 0.52, 0.68}, 3.0, 20},
        {{0.30, 0.50, 0.20}, {0.03, 0.11, 0.04}, {}, 0.0, 0},
        {{0.55, 0.68, 0.30}, {0.07, 0.16, 0.05}, {}, 0.0, 0},
    };
    static constexpr Color kSpikes[] = {{0.55, 0.40, 0.85}, {0.92, 0.45, 0.70}, {0.95, 0.92, 0.95}, {0.35, 0.45, 0.90}};
    Rng rng(seed);
    const double metres = GroundDistance(ground);
    // Neighbouring shrubs overlap: they stand at most 1.5 rmax apart, while their half-widths add
    // up to at least 1.8 rmax.
    for (double x = left; x < right; x += rmax * rng.Range(0.8, 1.5)) {
        if (rng.Uniform() < 0.22) {
            const Color bloom = kSpikes[rng.Below(4)];
            for (int i = 0; i < 3; ++i) {
                const Point root{x + rng.Range(-6.0, 6.0), ground};
                const double height = rmax * rng.Range(2.2, 3.4);
                PaintSpike(canvas, rng, root, height, bloom, metres);
            }
            continue;
        }
        const Planting& plant = kPlantings[rng.Below(7)];
        // Adding 100 keeps the value positive for a border starting at -10, as converting a
        // negative double to unsigned is undefined. There the seed is 1405 + 90 * 7 = 2035.
        const auto own_seed = seed + static_cast<std::uint32_t>(x + 100.0) * 7u;
        const FoliageStyle style{leaf, plant.lit, plant.shaded, metres, own_seed};
        const double rx = rmax * rng.Range(0.9, 1.6), ry = rmax * rng.Range(0.7, 1.7);
        // Raised by its own half-height, so the crown's foot rests on the ground line.
        const Point centre{x, ground - ry};
        for (const Clump& c : CrownClumps(centre, rx, ry, 12, rmin, rmax, own_seed)) PaintClump(canvas, style, c);
        if (plant.flowers > 0) PaintSprays(canvas, rng, plant, centre, rx, ry, metres);
    }
}

}  // namespace

void PaintBorders(Canvas& canvas) {
    // Both tufts share this generator, so changing the first one's blade count also reshapes the
    // second; the borders have seeds of their own.
    Rng rng(1401);
    PaintTuft(canvas, rng, kLeftTrunkBase.x - 30.0, kLeftTrunkBase.x + 30.0, kLeftTrunkBase.y + 2.0, 260, 9.0);
    PaintTuft(canvas, rng, kShedFrontRight.x, kShedBackRight.x, kShedBackRight.y + 6.0, 120, 5.0);
    PaintBorder(canvas, 290.0, 490.0, kShedFrontLeft.y + 10.0, 6.0, 11.0, 1.7, 1403);
    // Starts and ends beyond the picture, so the planting runs through both sides without a gap.
    PaintBorder(canvas, -10.0, kWidth + 20.0, 398.0, 10.0, 20.0, 2.4, 1405);
}

}  // namespace garden
