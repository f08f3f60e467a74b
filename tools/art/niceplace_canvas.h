// The garden picture's working surface and the parts that paint it.
//
// The picture is painted back to front in floating-point colour, each part
// laying antialiased coverage over what is already there, and quantised to
// RGB565 once at the end. The scene's geometry (the camera over the lawn,
// the sun, where the trees and the shed stand) lives here, because the
// parts that cast shadows and the parts that receive them must agree on it.
#pragma once

#include "assets/images.h"
#include "tools/art/paint_kit.h"

#include <cstdint>
#include <vector>

namespace garden {

inline constexpr int kWidth = niceplace_width;
inline constexpr int kHeight = niceplace_height;
inline constexpr double kPi = 3.14159265358979;

struct Canvas {
    std::vector<Color> pixels = std::vector<Color>(static_cast<std::size_t>(kWidth) * kHeight);

    Color& at(int x, int y) { return pixels[static_cast<std::size_t>(y) * kWidth + x]; }
    const Color& at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * kWidth + x]; }
    void Blend(int x, int y, Color c, double coverage) {
        if (x < 0 || y < 0 || x >= kWidth || y >= kHeight || coverage <= 0.0) return;
        at(x, y) = Mix(at(x, y), c, Clamp01(coverage));
    }
};

struct Point {
    double x = 0, y = 0;
};

// Pixel bounds of a shape, clipped to the canvas; painters loop over these.
struct Box {
    int x0, y0, x1, y1;  // inclusive-exclusive
};
Box ClipBox(double left, double top, double right, double bottom);

// Coverage of pixel centre (x, y) by a convex polygon whose corners run
// clockwise on screen, with a one-pixel antialiased edge.
double PolygonCoverage(const Point* corners, int count, double x, double y);

// Where p lies in the quadrilateral a, b, c, d (corners in order round it):
// (u, v) with a at (0, 0), b at (1, 0), c at (1, 1) and d at (0, 1); outside
// the quadrilateral u or v falls outside [0, 1].
Point QuadCoordinates(Point a, Point b, Point c, Point d, Point p);

// The sun stands high to the upper left, a little in front of the scene.
// Normals are (right, down, towards the viewer).
double SunLight(double nx, double ny, double nz);

// The camera looks level over the lawn from above head height: a ground
// point at row y lies GroundDistance(y) metres away, and one metre there
// spans PixelsPerMetre(y) pixels.
inline constexpr double kHorizonY = 188.0;
double GroundDistance(double y);
double PixelsPerMetre(double y);

// Haze between the viewer and something `metres` away: the fraction of
// its colour replaced by the colour of the air near the horizon.
inline constexpr Color kHazeColor{0.70, 0.80, 0.90};
double AirHaze(double metres);
Color Hazed(Color c, double metres);

// Where the scene's shadow casters stand.
inline constexpr Point kLeftTrunkBase{150.0, 352.0};
inline constexpr Point kRightTrunkBase{612.0, 300.0};
inline constexpr Point kHalfwayTrunkBase{292.0, 268.0};
inline constexpr Point kShedFrontLeft{350.0, 332.0};
inline constexpr Point kShedFrontRight{470.0, 332.0};
inline constexpr Point kShedBackRight{590.0, 315.0};

// How much sunlight the lawn at (x, y) misses, 0 in full sun to 1 in deep shade.
double GroundShadow(double x, double y);

// Leaves: a clump is a rough ball of leaves lit as a sphere, its surface
// broken into leaf-sized facets.
struct FoliageStyle {
    double leaf;        // leaf size in pixels
    Color lit, shaded;  // sunlit and shaded leaf colours
    double metres;      // distance, for the haze
    std::uint32_t seed;
};
struct Clump {
    double x, y, r;
    double ambient;  // light that reaches into this part of the crown, 0 to 1
    double tint;     // -1 bluer to +1 yellower leaves
};
void PaintClump(Canvas& canvas, const FoliageStyle& style, const Clump& clump);
// Clumps filling an elliptical crown, ordered back to front.
std::vector<Clump> CrownClumps(Point centre, double rx, double ry, int count, double rmin, double rmax,
                               std::uint32_t seed);

// A tapered round limb of barked wood from a to b, as trunks and branches;
// `sunlit` is the share of direct sun that reaches it through the leaves.
void PaintLimb(Canvas& canvas, Point a, Point b, double width_a, double width_b, double sunlit, double metres,
               std::uint32_t seed);

// Weathered timber: the colour of a board at (along, across) pixels in its
// own grain coordinates; `weathering` 0 is fresh planed wood, 1 silver-grey.
Color TimberColor(double along, double across, double weathering, std::uint32_t seed);

void PaintSky(Canvas& canvas);
void PaintDistantTrees(Canvas& canvas);
void PaintLawn(Canvas& canvas);
void PaintTrees(Canvas& canvas);
void PaintShed(Canvas& canvas);
void PaintBorders(Canvas& canvas);
void PaintFence(Canvas& canvas);

}  // namespace garden
