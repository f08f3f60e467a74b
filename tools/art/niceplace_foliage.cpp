// Leaves and bark for the garden's trees and bushes: clumps of leaves lit
// as rough spheres and broken into leaf facets, crowns built from clumps,
// and round limbs wrapped in furrowed bark.
#include "tools/art/niceplace_canvas.h"

#include <algorithm>
#include <cmath>

namespace garden {

// Turns tree and limb shapes into lit, hazed pixels blended straight onto the canvas. CrownClumps
// paints nothing: it returns a crown as a list of clumps, sorted so that passing them to
// PaintClump in order lets the near ones cover the far ones. PaintClump shades one ball of leaves,
// using cell noise to give all the pixels of a leaf the same identity, and PaintLimb shades a
// tapered cylinder of bark. The look depends on the arguments and seeds, so a repeated call gives
// the same shape.
void PaintClump(Canvas& canvas, const FoliageStyle& style, const Clump& clump) {
    const double reach = clump.r * 1.25;
    const Box box = ClipBox(clump.x - reach, clump.y - reach, clump.x + reach, clump.y + reach);
    const Color lit = Add(style.lit, Color{0.07 * clump.tint, 0.03 * clump.tint, -0.04 * clump.tint});
    for (int y = box.y0; y < box.y1; ++y)
        for (int x = box.x0; x < box.x1; ++x) {
            const double px = x + 0.5, py = y + 0.5;
            const double dx = (px - clump.x) / clump.r, dy = (py - clump.y) / clump.r;
            const double d = std::hypot(dx, dy);
            if (d > 1.3) continue;
            const CellSample leaf = CellNoise(px / style.leaf, py / style.leaf, style.seed);
            // The outline follows the leaves: near the rim, whole leaves stand
            // out or drop away, and the gaps between them let the back show.
            const double rough = Fbm(px / (style.leaf * 2.5), py / (style.leaf * 2.5), 3, style.seed + 5) - 0.5;
            // With 4-pixel leaves, a clump of radius 20 gets 1 + 10 / 20 = 1.5, while one of
            // radius 100 gets only 1.1, so large clumps keep a firmer outline.
            const double ragged = 1.0 + 2.5 * style.leaf / clump.r;  // small clumps are loose sprays of leaves
            const double edge = d + ragged * (0.30 * rough + 0.20 * (leaf.id - 0.5));
            double coverage = Smoothstep(1.0, 0.94, edge);
            coverage *= 1.0 - Smoothstep(0.7, 1.0, edge) * Smoothstep(0.50, 0.70, leaf.distance);
            if (coverage <= 0.0) continue;

            // Height of the unit sphere at this pixel. Ragged leaves can lie beyond d = 1, where
            // the clamps give 0 instead of the root of a negative number.
            const double nz = std::sqrt(std::max(0.0, 1.0 - std::min(1.0, d * d)));
            // Scaling the leaf's fractional id to an integer makes a lattice coordinate from it,
            // so the whole leaf tilts as one flat facet.
            const double tilt = (LatticeHash(static_cast<int>(leaf.id * 1e6), 7, style.seed) - 0.5) * 0.9;
            // The clump's own roundness shows only softly: the light a leaf
            // gets depends as much on where the clump sits in the crown.
            const double local = SunLight(dx + tilt, dy - tilt * 0.5, nz + 0.2);
            // With local 0.8, ambient 0.5 and leaf.id 0.5 this gives 0.56 + 0.15 = 0.71; the facet
            // factor 0.975 then mixes about 69% of the lit colour.
            const double sun = 0.7 * local + 0.3 * clump.ambient * (0.6 + 0.8 * leaf.id);
            const double facet = 0.65 + 0.65 * leaf.id;
            const double between = 1.0 - 0.45 * Smoothstep(0.35, 0.80, leaf.distance);
            Color c = Mix(style.shaded, lit, Clamp01(sun * facet));
            c = Scale(c, between * (0.40 + 0.60 * clump.ambient) * (0.85 + 0.3 * sun));
            if (sun > 0.75 && leaf.id > 0.88) c = Add(c, Scale(Color{0.9, 1.0, 0.75}, 0.10 + 0.3 * (sun - 0.75)));
            canvas.Blend(x, y, Hazed(c, style.metres), coverage);
        }
}

// Returns 2 * count clumps: count for the body, then count small sprigs. Both loops draw from one
// generator, so adding, removing or reordering a draw reshapes everything placed after it.
std::vector<Clump> CrownClumps(Point centre, double rx, double ry, int count, double rmin, double rmax,
                               std::uint32_t seed) {
    struct Placed {
        double depth;
        Clump clump;
    };
    std::vector<Placed> placed;
    Rng rng(seed);
    // Bulges of the outline reach out further than the hollows between them.
    auto reach = [seed](double angle) {
        // The noise is sampled round a circle, so the outline meets itself without a step where
        // the angle wraps from 2 pi to 0.
        return 0.65 + 0.55 * Fbm(std::cos(angle) * 1.4 + 5.0, std::sin(angle) * 1.4, 3, seed + 11);
    };
    for (int i = 0; i < count; ++i) {
        const double angle = rng.Range(0.0, 2.0 * kPi);
        // The square root spreads clumps evenly by area instead of crowding the middle: a draw of
        // 0.25 lands at radius 0.5. Capping at 1 keeps the point on the unit ball that z is taken
        // from.
        const double radius = std::min(1.0, std::sqrt(rng.Uniform()) * reach(angle));
        const double u = std::cos(angle) * radius, v = std::sin(angle) * radius;
        const double z = std::sqrt(std::max(0.0, 1.0 - u * u - v * v)) * (rng.Uniform() < 0.5 ? -1.0 : 1.0);
        const double r = rng.Range(rmin, rmax) * (1.0 - 0.35 * radius);
        const double exposure = SunLight(u, v, std::fabs(z) + 0.3);
        // For exposure 0.6, z = 0.5 and v = 0.5 this is 0.08 + 0.33 + 0.30 - 0.225 = 0.485 before
        // the jitter. The z term darkens the back of the crown and the v term its underside.
        const double ambient =
            Clamp01(0.08 + 0.55 * exposure + 0.40 * (z + 1.0) * 0.5 - 0.45 * std::max(0.0, v) + rng.Range(-0.1, 0.1));
        const double tint = 2.0 * Fbm(u * 1.5 + seed, v * 1.5, 3, seed + 9) - 1.0;
        // Pulling the centre in by 0.6 of the radius lets a clump at the rim stick out by only 0.4
        // of it.
        placed.push_back({z, {centre.x + u * (rx - r * 0.6), centre.y + v * (ry - r * 0.6), r, ambient, tint}});
    }
    // Sprigs round the rim break up the crown's outline.
    for (int i = 0; i < count; ++i) {
        const double angle = rng.Range(0.0, 2.0 * kPi);
        const double radius = rng.Range(0.80, 1.02) * reach(angle);
        const double u = std::cos(angle) * radius, v = std::sin(angle) * radius;
        const double r = rng.Range(0.25, 0.5) * rmin;
        const double ambient = Clamp01(0.15 + 0.7 * SunLight(u, v, 0.3) - 0.4 * std::max(0.0, v));
        const double tint = 2.0 * Fbm(u * 1.5 + seed, v * 1.5, 3, seed + 9) - 1.0;
        // Depths near 0 place the sprigs between the back and front halves of the crown.
        placed.push_back({rng.Range(-0.2, 0.2), {centre.x + u * rx, centre.y + v * ry, r, ambient, tint}});
    }
    std::sort(placed.begin(), placed.end(), [](const Placed& a, const Placed& b) { return a.depth < b.depth; });
    std::vector<Clump> clumps;
    for (const Placed& p : placed) clumps.push_back(p.clump);
    return clumps;
}

// The ends must be distinct, since the axis direction is divided by the limb's length.
void PaintLimb(Canvas& canvas, Point a, Point b, double width_a, double width_b, double sunlit, double metres,
               std::uint32_t seed) {
    const double ex = b.x - a.x, ey = b.y - a.y, length = std::hypot(ex, ey);
    const double ux = ex / length, uy = ey / length;
    const double pad = std::max(width_a, width_b) * 0.5 + 2.0;
    const Box box =
        ClipBox(std::min(a.x, b.x) - pad, std::min(a.y, b.y) - pad, std::max(a.x, b.x) + pad, std::max(a.y, b.y) + pad);
    for (int y = box.y0; y < box.y1; ++y)
        for (int x = box.x0; x < box.x1; ++x) {
            const double rx = x + 0.5 - a.x, ry = y + 0.5 - a.y;
            const double t = (rx * ux + ry * uy) / length;
            const double tc = Clamp01(t);
            const double half = Lerp(width_a, width_b, tc) * 0.5;
            const double across = ry * ux - rx * uy;
            // Past either end the distance is taken from the end point itself, which rounds the
            // limb off with a half-disc.
            const double from_axis = (t == tc) ? std::fabs(across) : std::hypot(rx - ex * tc, ry - ey * tc);
            const double coverage = Clamp01(half - from_axis + 0.5);
            if (coverage <= 0.0) continue;

            // Antialiased pixels lie up to half a pixel outside the limb: 4.3 across a half-width
            // of 4 gives 1.075, which the arcsine and square root below cannot take.
            const double u = std::clamp(across / half, -1.0, 1.0);
            const double around = std::asin(u) * half;  // arc length round the limb
            const double along = t * length;
            // The normal swings from facing the viewer on the axis (u = 0) to pointing straight
            // out sideways at the edges (u = 1 or -1).
            const double sun = SunLight(-uy * u, ux * u, std::sqrt(1.0 - u * u));
            const double ridges = 0.65 * ValueNoise(around / 2.2, along / 11.0, seed) +
                                  0.35 * ValueNoise(around / 1.1, along / 4.0, seed + 1);
            const double furrow = Smoothstep(0.42, 0.22, ridges);
            Color c =
                Mix(Color{0.30, 0.26, 0.22}, Color{0.50, 0.46, 0.41}, Fbm(around / 6.0, along / 18.0, 3, seed + 2));
            const double lichen = Smoothstep(0.60, 0.72, Fbm(around / 5.0, along / 6.0, 4, seed + 3));
            c = Mix(c, Color{0.52, 0.58, 0.42}, 0.6 * lichen);
            c = Scale(c, 1.0 - 0.6 * furrow);
            c = Scale(c, 0.28 + (0.55 + 0.5 * ridges) * sun * sunlit * 1.1 + 0.1 * sun);
            canvas.Blend(x, y, Hazed(c, metres), coverage);
        }
}

}  // namespace garden
