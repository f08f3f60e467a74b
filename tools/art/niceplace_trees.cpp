// The garden's trees: the woodland edge far behind the lawn, hazed by
// distance, a small tree halfway back, the broad tree on the left and the
// one behind the shed. A crown's back clumps go down first, then its
// trunk and boughs, then the clumps in front of them.
#include "tools/art/niceplace_canvas.h"

#include <cmath>

namespace garden {
namespace {

struct Bough {
    Point a, b;
    double width_a, width_b;
};

// A crown is a few lobes of leaves, each borne at the end of a bough,
// with darker hollows between them where the boughs show.
struct Lobe {
    Point centre;
    double rx, ry;
    int clumps;
    double light;  // how much of the sky's and the sun's light reaches this lobe
};

struct Tree {
    std::vector<Lobe> lobes;  // back to front
    double rmin, rmax;
    FoliageStyle leaves;
    std::vector<Bough> boughs;
};

void PaintTree(Canvas& canvas, const Tree& tree) {
    std::vector<std::vector<Clump>> lobes;
    double top = 1e9, bottom = -1e9;
    std::uint32_t seed = tree.leaves.seed;
    for (const Lobe& lobe : tree.lobes) {
        lobes.push_back(CrownClumps(lobe.centre, lobe.rx, lobe.ry, lobe.clumps, tree.rmin, tree.rmax, seed++));
        for (Clump& c : lobes.back()) c.ambient *= lobe.light;
        top = std::min(top, lobe.centre.y - lobe.ry);
        bottom = std::max(bottom, lobe.centre.y + lobe.ry);
    }
    for (const std::vector<Clump>& clumps : lobes)
        for (std::size_t i = 0; i < clumps.size() / 2; ++i) PaintClump(canvas, tree.leaves, clumps[i]);
    for (const Bough& b : tree.boughs) {
        const double sunlit = 0.3 + 0.7 * Smoothstep(top + (bottom - top) * 0.6, bottom + 20.0, b.b.y);
        PaintLimb(canvas, b.a, b.b, b.width_a, b.width_b, sunlit, tree.leaves.metres, seed++);
    }
    for (const std::vector<Clump>& clumps : lobes)
        for (std::size_t i = clumps.size() / 2; i < clumps.size(); ++i) PaintClump(canvas, tree.leaves, clumps[i]);
}

constexpr Color kSunlitLeaf{0.56, 0.72, 0.26};
constexpr Color kShadedLeaf{0.07, 0.17, 0.07};

}  // namespace

void PaintDistantTrees(Canvas& canvas) {
    // The woods beyond the garden, then the clipped hedge along its far end.
    struct Row {
        double skyline, rise, base, rmin, rmax, step, metres, leaf;
        Color lit, shaded;
        std::uint32_t seed;
    };
    static constexpr Row kRows[] = {
        {190.0, 55.0, 226.0, 7.0, 15.0, 6.0, 75.0, 1.5, {0.50, 0.66, 0.30}, {0.10, 0.20, 0.11}, 11},
        {212.0, 6.0, 234.0, 5.0, 8.0, 4.0, 32.0, 1.7, {0.42, 0.62, 0.22}, {0.06, 0.15, 0.06}, 23},
    };
    // The woods mix their kinds of tree: dark firs, pale birches, a copper beech.
    static constexpr Color kKinds[] = {{0.26, 0.42, 0.30}, {0.64, 0.72, 0.36}, {0.56, 0.40, 0.30}};
    for (const Row& row : kRows) {
        Rng rng(row.seed);
        for (double x = -20.0; x < kWidth + 20.0; x += row.step * rng.Range(0.6, 1.2)) {
            const double kind = Fbm(x / 30.0, 7.0, 3, row.seed + 3);
            Color lit = row.lit;
            if (kind < 0.36) lit = Mix(lit, kKinds[0], Smoothstep(0.42, 0.30, kind));
            if (kind > 0.62)
                lit =
                    Mix(lit, kKinds[static_cast<int>(x / 97.0 + 10.0) % 3 == 0 ? 2 : 1], Smoothstep(0.58, 0.70, kind));
            const FoliageStyle style{row.leaf, lit, row.shaded, row.metres, row.seed};
            const double crowns = Fbm(x / 38.0, row.seed, 3, row.seed + 1);
            const double top = row.skyline - row.rise * Smoothstep(0.3, 0.75, crowns) -
                               row.rise * 0.3 * Fbm(x / 160.0, 1.0, 2, row.seed + 2);
            for (double y = top; y < row.base; y += row.rmin * 1.1) {
                const double r = rng.Range(row.rmin, row.rmax);
                const double depth = (y - top) / (row.base - top + 1.0);
                const double ambient = Clamp01(0.9 - 0.7 * depth + rng.Range(-0.15, 0.1));
                PaintClump(canvas, style, {x + rng.Range(-3.0, 3.0), y + r * 0.4, r, ambient, rng.Range(-1.0, 1.0)});
            }
        }
    }
}

void PaintTrees(Canvas& canvas) {
    const Tree halfway{{{{293.0, 206.0}, 44.0, 44.0, 30, 0.95}},
                       12.0,
                       20.0,
                       {2.0, {0.62, 0.72, 0.30}, kShadedLeaf, 28.0, 601},
                       {{kHalfwayTrunkBase, {291.0, 226.0}, 7.0, 5.0}}};
    const Tree behind_shed{{{{603.0, 178.0}, 70.0, 60.0, 30, 0.6},
                            {{590.0, 118.0}, 60.0, 48.0, 30, 1.0},
                            {{548.0, 172.0}, 48.0, 42.0, 24, 0.85},
                            {{640.0, 165.0}, 55.0, 60.0, 26, 0.8},
                            {{600.0, 232.0}, 62.0, 36.0, 24, 0.6}},
                           18.0,
                           32.0,
                           {2.8, {0.50, 0.70, 0.28}, kShadedLeaf, 14.0, 701},
                           {{kRightTrunkBase, {606.0, 200.0}, 22.0, 14.0},
                            {{606.0, 215.0}, {556.0, 170.0}, 11.0, 5.0},
                            {{606.0, 205.0}, {590.0, 125.0}, 11.0, 5.0},
                            {{607.0, 205.0}, {645.0, 160.0}, 10.0, 5.0}}};
    const Tree broad{{{{135.0, 198.0}, 95.0, 60.0, 36, 0.55},
                      {{135.0, 118.0}, 72.0, 50.0, 32, 1.0},
                      {{68.0, 160.0}, 66.0, 55.0, 30, 0.95},
                      {{206.0, 152.0}, 66.0, 55.0, 30, 0.85},
                      {{32.0, 218.0}, 52.0, 42.0, 24, 0.7},
                      {{248.0, 218.0}, 46.0, 38.0, 22, 0.65}},
                     20.0,
                     38.0,
                     {3.3, kSunlitLeaf, kShadedLeaf, 9.0, 801},
                     {{{kLeftTrunkBase.x, kLeftTrunkBase.y + 4.0}, {148.0, 318.0}, 46.0, 30.0},
                      {{149.0, 330.0}, {140.0, 232.0}, 30.0, 21.0},
                      {{140.0, 238.0}, {80.0, 170.0}, 16.0, 7.0},
                      {{140.0, 236.0}, {136.0, 130.0}, 15.0, 6.0},
                      {{142.0, 236.0}, {200.0, 160.0}, 15.0, 6.0},
                      {{139.0, 246.0}, {40.0, 214.0}, 12.0, 5.0},
                      {{141.0, 240.0}, {244.0, 218.0}, 10.0, 4.0}}};
    PaintTree(canvas, halfway);
    PaintTree(canvas, behind_shed);
    PaintTree(canvas, broad);
}

}  // namespace garden
