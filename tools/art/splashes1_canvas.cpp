// Tracing of shapes into masks and the mask arithmetic of the splash
// panels. Shapes are sampled at pixel centres, so edges are hard, as a
// foreground pixel is either opaque or transparent.
#include "tools/art/splashes1_canvas.h"

#include <algorithm>
#include <cmath>

namespace {

// The nearest point is the projection of p onto the line through a and b, held between the ends by
// clamping t, so past an end the distance is to that end. When a equals b, t stays 0, which avoids
// dividing by zero and measures to the point itself.
double SegmentDistance(Point p, Point a, Point b) {
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double length2 = dx * dx + dy * dy;
    const double t = length2 > 0 ? Clamp01(((p.x - a.x) * dx + (p.y - a.y) * dy) / length2) : 0.0;
    return std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy));
}

template <class Covers>
Mask Trace(Covers covers) {
    Mask mask;
    for (int y = 0; y < kPanelHeight; ++y)
        for (int x = 0; x < kPanelWidth; ++x)
            if (covers(Point{x + 0.5, y + 0.5})) mask.Set(x, y);
    return mask;
}

}  // namespace

// Whole turns drop out, negatives included: -0.25 becomes 0.75, so h is 4.5, sector 4 with f =
// 0.5, giving {0.5, 0, 1}.
Color Hue(double turns) {
    const double h = (turns - std::floor(turns)) * 6.0;
    const double f = h - std::floor(h);
    switch (static_cast<int>(h)) {
        case 0:
            return {1, f, 0};
        case 1:
            return {1 - f, 1, 0};
        case 2:
            return {0, 1, f};
        case 3:
            return {0, 1 - f, 1};
        case 4:
            return {f, 0, 1};
        default:
            return {1, 0, 1 - f};
    }
}

// Stamps a disc on a separate mask, so new pixels don't grow again. The extra `radius` in the
// limit fills out the disc: at radius 1 it is 2, which lets the diagonal neighbours in and makes a
// 3 x 3 square.
Mask Grown(const Mask& mask, int radius) {
    Mask grown;
    for (int y = 0; y < kPanelHeight; ++y)
        for (int x = 0; x < kPanelWidth; ++x) {
            if (!mask.At(x, y)) continue;
            for (int dy = -radius; dy <= radius; ++dy)
                for (int dx = -radius; dx <= radius; ++dx)
                    if (dx * dx + dy * dy <= radius * radius + radius) grown.Set(x + dx, y + dy);
        }
    return grown;
}

// Each target pixel looks back to its source. Sources off the panel read as unset, so the vacated
// strip is empty and whatever moves past an edge is lost.
Mask Shifted(const Mask& mask, int dx, int dy) {
    Mask shifted;
    for (int y = 0; y < kPanelHeight; ++y)
        for (int x = 0; x < kPanelWidth; ++x)
            if (mask.At(x - dx, y - dy)) shifted.Set(x, y);
    return shifted;
}

// Blocks are aligned to the panel's origin, not to the shape, and `block` must be positive or the
// loops never advance. A block whose centre falls off the panel stays empty.
Mask Pixelated(const Mask& mask, int block) {
    Mask coarse;
    for (int y = 0; y < kPanelHeight; y += block)
        for (int x = 0; x < kPanelWidth; x += block) {
            if (!mask.At(x + block / 2, y + block / 2)) continue;
            for (int py = 0; py < block; ++py)
                for (int px = 0; px < block; ++px) coarse.Set(x + px, y + py);
        }
    return coarse;
}

Mask Minus(const Mask& mask, const Mask& removed) {
    Mask result = mask;
    // Negation turns the removed bit into 0 or 1, matching the 0 or 1 that Set stores.
    for (std::size_t i = 0; i < result.bits.size(); ++i) result.bits[i] &= static_cast<std::uint8_t>(!removed.bits[i]);
    return result;
}

Mask United(const Mask& a, const Mask& b) {
    Mask result = a;
    for (std::size_t i = 0; i < result.bits.size(); ++i) result.bits[i] |= b.bits[i];
    return result;
}

Mask Intersected(const Mask& a, const Mask& b) {
    Mask result = a;
    for (std::size_t i = 0; i < result.bits.size(); ++i) result.bits[i] &= b.bits[i];
    return result;
}

Mask Extrusion(const Mask& shape, int depth) {
    Mask sides;
    for (int d = 1; d <= depth; ++d) sides = United(sides, Shifted(shape, d, d));
    return Minus(sides, shape);
}

Mask PolygonMask(const std::vector<Point>& corners) {
    return Trace([&corners](Point p) {
        bool inside = false;
        for (std::size_t i = 0, j = corners.size() - 1; i < corners.size(); j = i++) {
            const Point a = corners[i], b = corners[j];
            // Counts the edges crossed by a ray going right from p. Comparing both ends with the
            // same strict test counts a shared corner consistently and skips horizontal edges, so
            // b.y - a.y is never zero in the division.
            if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x) inside = !inside;
        }
        return inside;
    });
}

Mask DiscMask(double cx, double cy, double radius) {
    return Trace([=](Point p) { return std::hypot(p.x - cx, p.y - cy) <= radius; });
}

Mask RectMask(int x0, int y0, int x1, int y1) {
    Mask mask;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) mask.Set(x, y);
    return mask;
}

// A pixel is covered if it lies within `radius` of the rectangle inset by `radius`. The clamps
// need that inset to exist, so `radius` may be at most half the shorter side.
Mask RoundRectMask(double x0, double y0, double x1, double y1, double radius) {
    return Trace([=](Point p) {
        const double nx = std::clamp(p.x, x0 + radius, x1 - radius);
        const double ny = std::clamp(p.y, y0 + radius, y1 - radius);
        return p.x >= x0 && p.x <= x1 && p.y >= y0 && p.y <= y1 && std::hypot(p.x - nx, p.y - ny) <= radius;
    });
}

// Distance to each segment gives round ends and joints. Fewer than two points cover nothing.
Mask StrokeMask(const std::vector<Point>& points, double width) {
    return Trace([&points, width](Point p) {
        for (std::size_t i = 0; i + 1 < points.size(); ++i)
            if (SegmentDistance(p, points[i], points[i + 1]) <= width * 0.5) return true;
        return false;
    });
}

// Searches outward, so the nearest rim decides and a tie goes to the lit side: a line one pixel
// thick returns 1. Beyond the panel counts as unset, so a shape cut by the panel's border gets a
// rim there too.
int BevelSide(const Mask& mask, int x, int y, int depth) {
    for (int d = 1; d <= depth; ++d) {
        if (!mask.At(x - d, y) || !mask.At(x, y - d)) return 1;
        if (!mask.At(x + d, y) || !mask.At(x, y + d)) return -1;
    }
    return 0;
}

void PaintPixelArt(Panel& panel, const std::vector<const char*>& rows, const std::vector<PaletteEntry>& palette, int x,
                   int y, int scale) {
    for (std::size_t row = 0; row < rows.size(); ++row)
        for (int column = 0; rows[row][column] != '\0'; ++column)
            for (const PaletteEntry& entry : palette) {
                // The search goes on after a match, so with duplicate keys the last entry's colour
                // stays.
                if (entry.key != rows[row][column]) continue;
                for (int py = 0; py < scale; ++py)
                    for (int px = 0; px < scale; ++px)
                        panel.Set(x + column * scale + px, y + static_cast<int>(row) * scale + py, entry.color);
            }
}
