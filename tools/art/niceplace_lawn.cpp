// The lawn: mown grass running from the woodland edge to the fence, its
// blades resolved only near the viewer, with mowing stripes, worn and
// lush patches, and the soft shadows of the trees and the shed.
#include "tools/art/niceplace_canvas.h"

#include <algorithm>
#include <cmath>

namespace garden {

double GroundShadow(double x, double y) {
    // Crowns throw wide ellipses to the right of their trunks, and trunks a
    // dark band along the ground; the shed a slanted block off its sunless
    // side. Noise dapples the shade where light falls through the leaves.
    auto ellipse = [](double x, double y, Point c, double rx, double ry) {
        return Smoothstep(1.0, 0.6, std::hypot((x - c.x) / rx, (y - c.y) / ry));
    };
    const double dapple = Fbm(x / 9.0, y / 4.0, 4, 901);
    double tree = ellipse(x, y, {kLeftTrunkBase.x + 105.0, kLeftTrunkBase.y - 8.0}, 175.0, 30.0);
    tree = std::max(tree, ellipse(x, y, {kRightTrunkBase.x + 40.0, kRightTrunkBase.y - 2.0}, 110.0, 16.0));
    tree = std::max(tree, ellipse(x, y, {kHalfwayTrunkBase.x + 34.0, kHalfwayTrunkBase.y - 2.0}, 40.0, 6.0));
    tree *= 0.45 + 0.55 * Smoothstep(0.35, 0.6, dapple);
    const Point trunk[] = {{kLeftTrunkBase.x - 10.0, kLeftTrunkBase.y - 4.0},
                           {kLeftTrunkBase.x + 120.0, kLeftTrunkBase.y - 20.0},
                           {kLeftTrunkBase.x + 120.0, kLeftTrunkBase.y - 12.0},
                           {kLeftTrunkBase.x - 10.0, kLeftTrunkBase.y + 6.0}};
    const Point shed[] = {kShedFrontRight,
                          kShedBackRight,
                          {kShedBackRight.x + 60.0, kShedBackRight.y - 4.0},
                          {kShedFrontRight.x + 70.0, kShedFrontRight.y - 2.0}};
    return std::max({tree, PolygonCoverage(trunk, 4, x, y), PolygonCoverage(shed, 4, x, y) * 0.9});
}

void PaintLawn(Canvas& canvas) {
    const Box box = ClipBox(0, kHorizonY + 10.0, kWidth, kHeight);
    for (int y = box.y0; y < box.y1; ++y) {
        const double py = y + 0.5;
        const double metres = GroundDistance(py);
        const double scale = PixelsPerMetre(py);
        for (int x = box.x0; x < box.x1; ++x) {
            const double px = x + 0.5;
            const double across = (px - kWidth * 0.5) / scale;  // metres to the right of the view axis
            const double patches = Fbm(across * 0.25, metres * 0.25, 5, 911);
            const double worn = Smoothstep(0.62, 0.80, Fbm(across * 0.6, metres * 0.6, 4, 913));
            const double stripe = std::sin(across * kPi / 0.9) > 0.0 ? 1.0 : -1.0;
            // Blades: streaks that stand upright on screen; up close they are
            // several pixels long, far off they blur into the lawn's colour.
            const double blade_length = std::max(1.0, scale * 0.05);
            const double blades = 0.7 * ValueNoise(px / 0.9, py / blade_length, 915) +
                                  0.3 * ValueNoise(px / 0.5, py / (blade_length * 0.6), 916) - 0.5;
            const double detail = Clamp01(scale / 60.0);
            // Tussocks a hand's breadth across, with shadowed hollows between.
            const CellSample tussock = CellNoise(across * 9.0, metres * 9.0, 917);
            const double tussock_size = scale / 9.0;
            const double hollows = Smoothstep(0.35, 0.9, tussock.distance) * Smoothstep(2.0, 6.0, tussock_size);
            double shade = 0.85 + 0.30 * (patches - 0.5) + 0.035 * stripe * Smoothstep(30.0, 8.0, metres);
            shade += detail * 0.7 * blades + 0.10 * (tussock.id - 0.5) * Smoothstep(1.0, 4.0, tussock_size);
            shade *= 1.0 - 0.35 * hollows;
            Color grass = Mix(Color{0.30, 0.54, 0.16}, Color{0.58, 0.62, 0.30}, worn * 0.7);
            grass = Mix(grass, Color{0.22, 0.46, 0.14}, Smoothstep(0.55, 0.35, patches) * 0.5);
            const double shadow = GroundShadow(px, py);
            const Color lit = Scale(grass, shade * 1.05);
            const Color shaded = Scale(Mix(grass, Color{0.10, 0.22, 0.20}, 0.35), shade * 0.42);
            canvas.at(x, y) = Hazed(Mix(lit, shaded, shadow), metres);
        }
    }
}

}  // namespace garden
