// The garden's sky: a clear summer blue, deepest at the top and paling
// towards the horizon and the sun, with heaped cumulus (large and near
// high up, small and flattened towards the horizon) and a veil of cirrus.
#include "tools/art/niceplace_canvas.h"

#include <cmath>

namespace garden {
namespace {

// Lays the sky down in layers: PaintSky fills the upper canvas from ClearSky, whose glow is
// centred off the picture's upper left corner, then adds the cirrus and finally each cumulus in
// table order. A cumulus is built once as a list of puffs, and PaintCumulus then asks Density
// about it several times per pixel, for the outline, for the shadow towards the sun and for the
// fine relief. Seeds fix both the puffs and the noise, so the sky comes out the same on each run.
Color ClearSky(double x, double y) {
    const double t = Clamp01(y / kHorizonY);
    Color c = Mix(Color{0.25, 0.49, 0.88}, Color{0.66, 0.81, 0.96}, std::pow(t, 1.7));
    const double glow = std::exp(-std::hypot(x + 140.0, y + 90.0) / 240.0);
    return Add(c, Scale(Color{1.0, 0.93, 0.80}, 0.22 * glow));
}

struct Puff {
    double x, y, r;
};

// One cumulus: a heap of round puffs on a flat base, its outline roughened
// by noise at the scale of the smaller billows.
struct Cumulus {
    double base;
    double metres;
    std::uint32_t seed;
    std::vector<Puff> puffs;
};

Cumulus BuildCumulus(double centre_x, double base, double width, double height, double metres, std::uint32_t seed) {
    Cumulus cloud{base, metres, seed, {}};
    Rng rng(seed);
    // Wider clouds get more puffs: a width of 200 gives 10 + 16 = 26.
    const int count = 10 + static_cast<int>(width / 12.0);
    for (int i = 0; i < count; ++i) {
        const double s = rng.Range(-1.0, 1.0);
        // The factor 0.85 stops the dome falling to nothing at the ends, where it still has about
        // 0.39 of its height.
        const double dome = std::sqrt(1.0 - s * s * 0.85);
        const double r = height * rng.Range(0.25, 0.55) * (0.45 + 0.55 * dome);
        const double top = height * dome * rng.Range(0.55, 1.0);
        // Puts the puff's top at `top` above the base, but its centre no lower than half a radius
        // above it: r = 40 and top = 70 give 30, while top = 51 gives 20 instead of 11.
        cloud.puffs.push_back({centre_x + s * width * 0.5, base - std::max(r * 0.5, top - r), r});
    }
    return cloud;
}

// `puff` points into the cloud's own vector, so a sample must not outlive the cloud.
struct CloudSample {
    double density;
    const Puff* puff;  // the puff whose surface is nearest the viewer here
};

CloudSample Density(const Cumulus& cloud, double x, double y) {
    CloudSample best{-1.0, nullptr};
    for (const Puff& p : cloud.puffs) {
        // 1 at a puff's centre, 0 on its rim and negative outside; the largest value wins, which
        // joins the puffs into one heap.
        const double d = 1.0 - std::hypot(x - p.x, y - p.y) / p.r;
        if (d > best.density) best = {d, &p};
    }
    const double scale = cloud.puffs.empty() ? 1.0 : cloud.puffs.front().r * 0.35;
    const double billows = Fbm(x / scale, y / scale, 5, cloud.seed) - 0.5;
    const double base = cloud.base + 4.0 * (Fbm(x / 25.0, 0.5, 3, cloud.seed + 1) - 0.5);
    const double flat_base = Smoothstep(base + 3.0, base - 6.0, y);
    // Below the base the second term pulls the density down to -1, so no puff shows there however
    // dense it is.
    best.density = (best.density + 0.45 * billows) * flat_base - (1.0 - flat_base);
    return best;
}

void PaintCumulus(Canvas& canvas, const Cumulus& cloud) {
    constexpr double kSunX = -0.62, kSunY = -0.78;  // sunward in the picture
    double left = 1e9, right = -1e9, top = 1e9;
    for (const Puff& p : cloud.puffs) {
        left = std::min(left, p.x - p.r * 1.3);
        right = std::max(right, p.x + p.r * 1.3);
        top = std::min(top, p.y - p.r * 1.3);
    }
    // The base wavers by about 2 pixels and fades over 3 more, so 6 rows below it are enough.
    const Box box = ClipBox(left, top, right, cloud.base + 6.0);
    for (int y = box.y0; y < box.y1; ++y)
        for (int x = box.x0; x < box.x1; ++x) {
            const double px = x + 0.5, py = y + 0.5;
            const CloudSample here = Density(cloud, px, py);
            if (here.density <= 0.0) continue;
            // A sample without a puff stays well below zero and was skipped above, so the pointer
            // is set here.
            const Puff& p = *here.puff;
            const double nx = (px - p.x) / p.r, ny = (py - p.y) / p.r;
            const double nz = std::sqrt(std::max(0.0, 1.0 - nx * nx - ny * ny));
            double shadow = 0.0;
            // Adds up the cloud found at four points towards the sun, from 0.3 to 1.2 puff radii
            // away.
            for (int step = 1; step <= 4; ++step) {
                const double reach = step * p.r * 0.3;
                shadow += std::max(0.0, Density(cloud, px + kSunX * reach, py + kSunY * reach).density);
            }
            // Negative where the cloud thins towards the sun, which brightens sunward billows in
            // the sum below.
            const double relief = Density(cloud, px + kSunX * 2.0, py + kSunY * 2.0).density - here.density;
            const double light = Clamp01(0.35 + 0.75 * SunLight(nx, ny, nz) - 0.35 * shadow - 4.0 * relief);
            const double underside = Smoothstep(cloud.base - p.r * 1.2, cloud.base, py);
            Color c = Mix(Color{0.58, 0.63, 0.74}, Color{1.0, 0.99, 0.96}, light);
            c = Mix(c, Color{0.62, 0.67, 0.78}, 0.55 * underside);
            canvas.Blend(x, y, Hazed(c, cloud.metres), Smoothstep(0.0, 0.10, here.density));
        }
}

void PaintCirrus(Canvas& canvas) {
    const Box box = ClipBox(0, 0, kWidth, 90);
    for (int y = box.y0; y < box.y1; ++y)
        for (int x = box.x0; x < box.x1; ++x) {
            const double u = x / 170.0, v = y / 14.0;
            const double bend = Fbm(u * 0.5, v * 0.2, 3, 71) * 3.0;
            const double streak = Fbm(u + bend * 0.2, v + bend, 5, 73);
            // The veil has faded out by row 90, so the end of the box leaves no visible edge.
            const double amount = Smoothstep(0.55, 0.75, streak) * Smoothstep(90.0, 30.0, y) * 0.45;
            canvas.Blend(x, y, Color{0.95, 0.97, 1.0}, amount);
        }
}

}  // namespace

// Must run before the other painters, since it overwrites pixels instead of blending. The fill
// passes the horizon so that nothing behind the distant scenery is left unpainted.
void PaintSky(Canvas& canvas) {
    const Box box = ClipBox(0, 0, kWidth, 260);
    for (int y = box.y0; y < box.y1; ++y)
        for (int x = box.x0; x < box.x1; ++x) canvas.at(x, y) = ClearSky(x + 0.5, y + 0.5);
    PaintCirrus(canvas);
    struct Placement {
        double x, base, width, height, metres;
    };
    // Listed from far to near, because later clouds cover earlier ones.
    static constexpr Placement kClouds[] = {
        {40, 178, 70, 14, 120},  {215, 181, 110, 16, 120}, {470, 176, 90, 15, 120}, {610, 180, 60, 12, 120},
        {330, 160, 120, 32, 70}, {110, 152, 100, 30, 70},  {560, 150, 110, 36, 70}, {60, 104, 200, 75, 20},
        {390, 112, 230, 92, 20}, {640, 70, 120, 60, 20},
    };
    // Seeds follow the table's order, so inserting a cloud reshapes the ones after it.
    std::uint32_t seed = 500;
    for (const Placement& p : kClouds)
        PaintCumulus(canvas, BuildCumulus(p.x, p.base, p.width, p.height, p.metres, seed++));
}

}  // namespace garden
