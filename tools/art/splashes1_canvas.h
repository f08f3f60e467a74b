// The drawing surface of one splash panel (a quarter of splashes1) and the shapes painted
// on it. A shape is first traced into a Mask (which pixels it covers); a
// Panel then paints a mask with a shader, a function from pixel position to
// colour, and every painted pixel becomes opaque. Pixels never painted stay
// transparent. Masks combine (grow, shift, subtract) to make outlines,
// shadows and bevels.
#pragma once

#include "assets/images.h"
#include "tools/art/paint_kit.h"

#include <cstdint>
#include <vector>

inline constexpr int kPanelWidth = splashes1_width / 4;
inline constexpr int kPanelHeight = splashes1_height;

// The fully saturated colour `turns` of the way round the hue circle from
// red (through yellow, green, cyan, blue and magenta).
Color Hue(double turns);

struct Point {
    double x = 0, y = 0;
};

struct Mask {
    std::vector<std::uint8_t> bits = std::vector<std::uint8_t>(kPanelWidth * kPanelHeight, 0);

    static bool Inside(int x, int y) { return x >= 0 && y >= 0 && x < kPanelWidth && y < kPanelHeight; }
    bool At(int x, int y) const { return Inside(x, y) && bits[y * kPanelWidth + x] != 0; }
    void Set(int x, int y) {
        if (Inside(x, y)) bits[y * kPanelWidth + x] = 1;
    }
};

// Every pixel within `radius` (a disc) of a pixel of `mask`.
Mask Grown(const Mask& mask, int radius);
Mask Shifted(const Mask& mask, int dx, int dy);
Mask Minus(const Mask& mask, const Mask& removed);
Mask United(const Mask& a, const Mask& b);
Mask Intersected(const Mask& a, const Mask& b);
// The mask coarsened to `block` x `block` squares, each set wholly where
// its centre pixel is set: the chunky steps of pixel art drawn large.
Mask Pixelated(const Mask& mask, int block);
// The sides of `shape` pushed `depth` pixels back toward the lower right:
// the pixels it covers when moved 1 to `depth` pixels down and right,
// less the shape itself.
Mask Extrusion(const Mask& shape, int depth);
// The ring of width `width` just outside `mask`.
inline Mask Outline(const Mask& mask, int width) { return Minus(Grown(mask, width), mask); }

// Pixels whose centre lies inside the polygon (even-odd rule).
Mask PolygonMask(const std::vector<Point>& corners);
Mask DiscMask(double cx, double cy, double radius);
Mask RectMask(int x0, int y0, int x1, int y1);  // x0 <= x < x1, y0 <= y < y1
// A rectangle with its corners rounded to `radius`.
Mask RoundRectMask(double x0, double y0, double x1, double y1, double radius);
// Pixels within width / 2 of the polyline through `points`.
Mask StrokeMask(const std::vector<Point>& points, double width);

// Which side of a shape's rim a pixel of `mask` lies on: +1 within `depth`
// pixels of an upper or left edge, -1 within `depth` of a lower or right
// edge, 0 inside. Used for bevels: light from the upper left.
int BevelSide(const Mask& mask, int x, int y, int depth);

struct Panel {
    std::vector<Color> color = std::vector<Color>(kPanelWidth * kPanelHeight);
    std::vector<std::uint8_t> opaque = std::vector<std::uint8_t>(kPanelWidth * kPanelHeight, 0);

    bool IsOpaque(int x, int y) const { return Mask::Inside(x, y) && opaque[y * kPanelWidth + x] != 0; }
    Color ColorAt(int x, int y) const { return color[y * kPanelWidth + x]; }
    void Set(int x, int y, Color c) {
        if (!Mask::Inside(x, y)) return;
        color[y * kPanelWidth + x] = c;
        opaque[y * kPanelWidth + x] = 1;
    }
    void Erase(int x, int y) {
        if (Mask::Inside(x, y)) opaque[y * kPanelWidth + x] = 0;
    }

    template <class Shader>
    void Paint(const Mask& mask, Shader shade) {
        for (int y = 0; y < kPanelHeight; ++y)
            for (int x = 0; x < kPanelWidth; ++x)
                if (mask.At(x, y)) Set(x, y, shade(x, y));
    }
    void Fill(const Mask& mask, Color c) {
        Paint(mask, [c](int, int) { return c; });
    }
};

// Pixel art: `rows` of characters, each a pixel coloured by its entry in
// `palette` ('.' and characters not in it are left alone), every pixel
// drawn as a `scale` x `scale` block with its upper left corner at (x, y).
struct PaletteEntry {
    char key;
    Color color;
};
void PaintPixelArt(Panel& panel, const std::vector<const char*>& rows, const std::vector<PaletteEntry>& palette, int x,
                   int y, int scale);
