// Panel 2 of the splash strip: cyan and teal pixel art on a transparent
// ground, made to sit over moving rainbows. Large block lettering across
// the top, a cheering figure with raised arms before a burst of rays in the
// middle, block lettering and a line of small lettering at the bottom, and
// thin frame lines near the left and right edges. Every shape is ringed by
// a dark teal outline so it stays readable over any colour.
#include "art/splashes1_lettering.h"
#include "art/splashes1_panels.h"

#include <cmath>

namespace {

const Color kOutline{0.0, 0.11, 0.14};
const Color kDeepTeal{0.0, 0.32, 0.37};
const Color kTeal{0.0, 0.52, 0.56};
const Color kCyan{0.08, 0.80, 0.86};
const Color kLightCyan{0.55, 0.97, 1.0};
const Color kWhite{0.88, 1.0, 1.0};

// The big pixels of the figure and the rays.
constexpr int kBlock = 3;

// Colour banded down a shape from `top` to `bottom`: light cyan, cyan, teal,
// in hard pixel-art steps with a dithered row between steps.
Color Banded(int x, int y, int top, int bottom) {
    const double t = Clamp01((y - top + 0.5) / (bottom - top));
    const Color bands[4] = {kWhite, kLightCyan, kCyan, kTeal};
    const double position = t * 3.0;
    int band = static_cast<int>(position);
    if (band < 3 && position - band > 0.8 && ((x + y) & 1)) ++band;
    return bands[std::min(band, 3)];
}

// Block lettering with banded faces, a bevel, a deep teal extrusion toward
// the lower right and a dark outline round it all.
void PaintBlockLettering(Panel& panel, const char* text, int y, LetterCells cells, int depth) {
    Mask letters;
    StampCentredText(letters, text, y, cells);
    Mask extrusion;
    for (int d = 1; d <= depth; ++d) extrusion = United(extrusion, Shifted(letters, d, d));
    extrusion = Minus(extrusion, letters);
    panel.Fill(Outline(United(letters, extrusion), 1), kOutline);
    panel.Paint(extrusion, [&](int x, int py) { return ((x + py) & 1) && BevelSide(extrusion, x, py, 1) < 0 ? kOutline : kDeepTeal; });
    const int bottom = y + TextHeight(cells);
    panel.Paint(letters, [&](int x, int py) {
        const int side = BevelSide(letters, x, py, 1);
        if (side > 0) return kWhite;
        if (side < 0) return kTeal;
        return Banded(x, py, y, bottom);
    });
}

Mask FigureShape() {
    const double cx = 160;
    Mask figure = DiscMask(cx, 93, 11);
    figure = United(figure, PolygonMask({{cx - 16, 108}, {cx + 16, 108}, {cx + 10, 142}, {cx - 10, 142}}));
    for (const double side : {-1.0, 1.0}) {
        figure = United(figure, StrokeMask({{cx + side * 13, 111}, {cx + side * 29, 94}, {cx + side * 37, 72}}, 9));
        figure = United(figure, DiscMask(cx + side * 38, 69, 6));
        figure = United(figure, StrokeMask({{cx + side * 6, 140}, {cx + side * 12, 163}, {cx + side * 15, 183}}, 11));
        figure = United(figure, StrokeMask({{cx + side * 15, 184}, {cx + side * 23, 184}}, 7));
    }
    return Pixelated(figure, kBlock);
}

// A striped sun behind the figure: a disc cut by horizontal gaps that
// widen toward its lower edge.
const double kSunX = 160, kSunY = 128, kSunRadius = 72;

Mask StripedSun() {
    Mask sun = DiscMask(kSunX, kSunY, kSunRadius);
    int gap = 1;
    for (int y = static_cast<int>(kSunY) - 24; y < kPanelHeight; y += 9, ++gap)
        sun = Minus(sun, RectMask(0, y, kPanelWidth, y + gap));
    return Intersected(sun, RectMask(0, 0, kPanelWidth, 186));
}

void PaintFigure(Panel& panel) {
    const Mask sun = StripedSun();
    const Mask figure = FigureShape();
    const Mask figure_rim = Minus(Pixelated(Grown(figure, kBlock), kBlock), figure);
    panel.Fill(Outline(sun, 1), kOutline);
    panel.Paint(sun, [](int x, int y) {
        const double t = (y - (kSunY - kSunRadius)) / (2 * kSunRadius);
        const double position = t * 3.0;
        int band = static_cast<int>(position);
        if (position - band > 0.75 && ((x + y) & 1)) ++band;
        const Color bands[4] = {kCyan, kTeal, kDeepTeal, kDeepTeal};
        return bands[std::min(band, 3)];
    });
    panel.Fill(figure_rim, kOutline);
    panel.Paint(figure, [&figure](int x, int y) {
        const int side = BevelSide(figure, x, y, kBlock);
        if (side > 0) return kWhite;
        if (side < 0) return kTeal;
        if (y >= 138 && y < 144) return kDeepTeal;  // the belt
        return Banded(x, y, 50, 190);
    });
    // Eyes and a smile in the head.
    panel.Fill(RectMask(153, 90, 156, 93), kOutline);
    panel.Fill(RectMask(165, 90, 168, 93), kOutline);
    panel.Fill(RectMask(156, 98, 165, 100), kOutline);
}

void PaintFrameLines(Panel& panel) {
    for (const int x : {5, kPanelWidth - 6}) {
        const int inward = x < kPanelWidth / 2 ? 1 : -1;
        panel.Fill(Outline(RectMask(x, 6, x + 1, 234), 1), kOutline);
        panel.Fill(RectMask(x, 6, x + 1, 234), kCyan);
        panel.Fill(RectMask(x + 3 * inward, 20, x + 3 * inward + 1, 220), kTeal);
        for (const int y : {6, 233}) panel.Fill(RectMask(std::min(x, x + 10 * inward), y, std::max(x, x + 10 * inward) + 1, y + 1), kCyan);
    }
}

}  // namespace

void PaintFigurePanel(Panel& panel) {
    PaintFigure(panel);
    PaintBlockLettering(panel, "PLAYFIELD", 8, {5, 6, 0}, 4);
    PaintBlockLettering(panel, "PURE SOFTWARE", 185, {3, 4, 0}, 2);
    Mask small;
    StampCentredText(small, "320X240  16 BITS PER PIXEL  EIGHT PLAYFIELDS", 220, {1, 2, 0});
    panel.Fill(Outline(small, 1), kOutline);
    panel.Fill(small, kLightCyan);
    PaintFrameLines(panel);
}
