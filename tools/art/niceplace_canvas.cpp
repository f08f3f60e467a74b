// The garden scene's shared geometry: clipping, polygon coverage and
// coordinates within a four-sided face, the sun, the camera's ground plane
// and the haze of distance.
#include "tools/art/niceplace_canvas.h"

#include <cmath>

namespace garden {

Box ClipBox(double left, double top, double right, double bottom) {
    return {std::max(0, static_cast<int>(std::floor(left))), std::max(0, static_cast<int>(std::floor(top))),
            std::min(kWidth, static_cast<int>(std::ceil(right)) + 1),
            std::min(kHeight, static_cast<int>(std::ceil(bottom)) + 1)};
}

double PolygonCoverage(const Point* corners, int count, double x, double y) {
    double inside = 1e9;
    for (int i = 0; i < count; ++i) {
        const Point a = corners[i], b = corners[(i + 1) % count];
        const double ex = b.x - a.x, ey = b.y - a.y;
        const double length = std::hypot(ex, ey);
        if (length == 0.0) continue;
        inside = std::min(inside, (ex * (y - a.y) - ey * (x - a.x)) / length);
    }
    return Clamp01(inside + 0.5);
}

Point QuadCoordinates(Point a, Point b, Point c, Point d, Point p) {
    // Solve p = a + u (b - a) + v (d - a) + u v (a - b + c - d) for (u, v).
    auto cross = [](Point s, Point t) { return s.x * t.y - s.y * t.x; };
    const Point e{b.x - a.x, b.y - a.y}, f{d.x - a.x, d.y - a.y};
    const Point g{a.x - b.x + c.x - d.x, a.y - b.y + c.y - d.y}, h{p.x - a.x, p.y - a.y};
    const double k2 = cross(g, f), k1 = cross(e, f) + cross(h, g), k0 = cross(h, e);
    auto u_for = [&](double v) {
        const double dx = e.x + g.x * v, dy = e.y + g.y * v;
        return std::fabs(dx) > std::fabs(dy) ? (h.x - f.x * v) / dx : (h.y - f.y * v) / dy;
    };
    if (std::fabs(k2) < 1e-9) {
        const double v = -k0 / k1;
        return {u_for(v), v};
    }
    const double w = k1 * k1 - 4.0 * k0 * k2;
    if (w < 0.0) return {-1.0, -1.0};
    double v = (-k1 - std::sqrt(w)) / (2.0 * k2);
    double u = u_for(v);
    if (u < 0.0 || u > 1.0 || v < 0.0 || v > 1.0) {
        v = (-k1 + std::sqrt(w)) / (2.0 * k2);
        u = u_for(v);
    }
    return {u, v};
}

double SunLight(double nx, double ny, double nz) {
    constexpr double kX = -0.55, kY = -0.62, kZ = 0.56;
    const double norm = std::sqrt(kX * kX + kY * kY + kZ * kZ);
    return std::max(0.0, (nx * kX + ny * kY + nz * kZ) / norm);
}

// Eye 2.2 m above the lawn, 600 pixels per metre at one metre's distance.
constexpr double kEyeHeightPixels = 2.2 * 600.0;

double GroundDistance(double y) { return kEyeHeightPixels / std::max(0.5, y - kHorizonY); }
double PixelsPerMetre(double y) { return 600.0 / GroundDistance(y); }

double AirHaze(double metres) { return 1.0 - std::exp(-metres / 160.0); }
Color Hazed(Color c, double metres) { return Mix(c, kHazeColor, AirHaze(metres)); }

}  // namespace garden
