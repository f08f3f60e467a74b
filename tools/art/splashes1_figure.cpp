// Panel 2 of the splash strip: cyan and teal pixel art on a transparent
// ground, made to sit over moving rainbows. Large block lettering across
// the top, a cheering figure with raised arms before a striped sun in the
// middle, block lettering and a line of small lettering at the bottom, and
// thin frame lines near the left and right edges, and under it all a grid
// floor beneath the scroller's band. Every shape is ringed by a dark teal
// outline so it stays readable over any colour.
#include "tools/art/splashes1_lettering.h"
#include "tools/art/splashes1_panels.h"

#include <cmath>

namespace {

const Color kOutline{0.0, 0.11, 0.14};
const Color kDeepTeal{0.0, 0.32, 0.37};
const Color kTeal{0.0, 0.52, 0.56};
const Color kCyan{0.08, 0.80, 0.86};
const Color kLightCyan{0.55, 0.97, 1.0};
const Color kWhite{0.88, 1.0, 1.0};

// The size of the figure's big pixels.
constexpr int kBlock = 3;

// One of `bands`, the first at t = 0 and the last at t = 1, in hard
// pixel-art steps; just before each step every other pixel takes the next
// band already.
template <int N>
Color Stepped(const Color (&bands)[N], double t, int x, int y) {
    const double position = Clamp01(t) * (N - 1);
    int band = static_cast<int>(position);
    if (band < N - 1 && position - band > 0.75 && ((x + y) & 1)) ++band;
    return bands[band];
}

// Colour banded down a shape from `top` to `bottom`: white, light cyan,
// cyan, teal.
Color Banded(int x, int y, int top, int bottom) {
    static const Color bands[] = {kWhite, kLightCyan, kCyan, kTeal};
    return Stepped(bands, (y - top + 0.5) / (bottom - top), x, y);
}

// Block lettering with banded faces, a bevel, a deep teal extrusion toward
// the lower right and a dark outline round it all.
void PaintBlockLettering(Panel& panel, const char* text, int y, LetterCells cells, int depth) {
    Mask letters;
    StampCentredText(letters, text, y, cells);
    const Mask extrusion = Extrusion(letters, depth);
    panel.Fill(Outline(United(letters, extrusion), 1), kOutline);
    panel.Paint(extrusion, [&](int x, int py) {
        return ((x + py) & 1) && BevelSide(extrusion, x, py, 1) < 0 ? kOutline : kDeepTeal;
    });
    const int bottom = y + TextHeight(cells);
    panel.Paint(letters, [&](int x, int py) {
        const int side = BevelSide(letters, x, py, 1);
        if (side > 0) return kWhite;
        if (side < 0) return kTeal;
        return Banded(x, py, y, bottom);
    });
}

// The figure is laid out in its own units, from its raised hands at the top
// (y = 0) to its feet (y = 121), and set on the panel at this place and size.
const double kFigureX = 160, kFigureTop = 45, kFigureScale = 0.88;

Point OnFigure(double x, double y) { return {kFigureX + x * kFigureScale, kFigureTop + y * kFigureScale}; }
double FigureLength(double length) { return length * kFigureScale; }

Mask FigureShape() {
    const Point head = OnFigure(0, 30);
    Mask figure = DiscMask(head.x, head.y, FigureLength(11));
    figure = United(figure, PolygonMask({OnFigure(-16, 45), OnFigure(16, 45), OnFigure(10, 79), OnFigure(-10, 79)}));
    for (const double side : {-1.0, 1.0}) {
        const Point hand = OnFigure(side * 38, 6);
        figure = United(figure, StrokeMask({OnFigure(side * 13, 48), OnFigure(side * 29, 31), OnFigure(side * 37, 9)},
                                           FigureLength(9)));
        figure = United(figure, DiscMask(hand.x, hand.y, FigureLength(6)));
        figure = United(figure, StrokeMask({OnFigure(side * 6, 77), OnFigure(side * 12, 100), OnFigure(side * 15, 120)},
                                           FigureLength(11)));
        figure = United(figure, StrokeMask({OnFigure(side * 15, 121), OnFigure(side * 23, 121)}, FigureLength(7)));
    }
    return Pixelated(figure, kBlock);
}

// One big pixel of the figure's face, at figure units (x, y).
Mask FaceBlock(double x, double y, int blocks_across) {
    const Point p = OnFigure(x, y);
    const int bx = static_cast<int>(p.x) / kBlock * kBlock, by = static_cast<int>(p.y) / kBlock * kBlock;
    return RectMask(bx, by, bx + blocks_across * kBlock, by + kBlock);
}

// A striped sun behind the figure: a disc cut by horizontal gaps that
// widen toward its lower edge.
const double kSunX = 160, kSunY = 110, kSunRadius = 62;

Mask StripedSun() {
    Mask sun = DiscMask(kSunX, kSunY, kSunRadius);
    int gap = 1;
    for (int y = static_cast<int>(kSunY) - 20; y < kPanelHeight; y += 8, ++gap)
        sun = Minus(sun, RectMask(0, y, kPanelWidth, y + gap));
    return Intersected(sun, RectMask(0, 0, kPanelWidth, 160));
}

void PaintFigure(Panel& panel) {
    const Mask sun = StripedSun();
    const Mask figure = FigureShape();
    const Mask figure_rim = Minus(Pixelated(Grown(figure, kBlock), kBlock), figure);
    panel.Fill(Outline(sun, 1), kOutline);
    panel.Paint(sun, [](int x, int y) {
        static const Color bands[] = {kCyan, kTeal, kDeepTeal};
        return Stepped(bands, 1.5 * (y - (kSunY - kSunRadius)) / (2 * kSunRadius), x, y);
    });
    panel.Fill(figure_rim, kOutline);
    const Point belt_top = OnFigure(0, 75), belt_bottom = OnFigure(0, 81);
    const Point top = OnFigure(0, -10), bottom = OnFigure(0, 127);
    panel.Paint(figure, [&](int x, int y) {
        const int side = BevelSide(figure, x, y, kBlock);
        if (side > 0) return kWhite;
        if (side < 0) return kTeal;
        if (y >= belt_top.y && y < belt_bottom.y) return kDeepTeal;
        return Banded(x, y, static_cast<int>(top.y), static_cast<int>(bottom.y));
    });
    panel.Fill(FaceBlock(-7, 27, 1), kOutline);
    panel.Fill(FaceBlock(5, 27, 1), kOutline);
    panel.Fill(FaceBlock(-4, 35, 3), kOutline);
}

// A floor of teal grid lines in perspective, fading out toward the
// horizon: the lines run to a vanishing point above the floor, and the
// tiles between them are dithered so every other pixel shows through, and
// near the horizon left out altogether.
void PaintFloor(Panel& panel, int horizon) {
    const double vanish_y = horizon - 24.0;
    for (int y = horizon; y < kPanelHeight; ++y)
        for (int x = 12; x < kPanelWidth - 12; ++x) {
            const double depth = 24.0 / (y + 0.5 - vanish_y);  // 1 at the horizon, smaller nearer
            const double across = (x + 0.5 - kFigureX) * depth;
            const double rows = 60.0 * depth;
            const bool line = std::abs(across - std::round(across / 14.0) * 14.0) < 0.5 + 0.5 * depth ||
                              std::abs(rows - std::round(rows / 6.0) * 6.0) < 0.45;
            if (line)
                panel.Set(x, y, y < horizon + 8 ? kTeal : kCyan);
            else if (y >= horizon + 8 && ((x + y) & 1) == 0)
                panel.Set(x, y, kDeepTeal);
        }
}

void PaintFrameLines(Panel& panel) {
    for (const int x : {5, kPanelWidth - 6}) {
        const int inward = x < kPanelWidth / 2 ? 1 : -1;
        panel.Fill(Outline(RectMask(x, 6, x + 1, 234), 1), kOutline);
        panel.Fill(RectMask(x, 6, x + 1, 234), kCyan);
        panel.Fill(RectMask(x + 3 * inward, 20, x + 3 * inward + 1, 220), kTeal);
        for (const int y : {6, 233})
            panel.Fill(RectMask(std::min(x, x + 10 * inward), y, std::max(x, x + 10 * inward) + 1, y + 1), kCyan);
    }
}

}  // namespace

void PaintFigurePanel(Panel& panel) {
    PaintFigure(panel);
    PaintBlockLettering(panel, "PLAYFIELD", 4, {5, 5, 0}, 4);
    PaintBlockLettering(panel, "PURE SOFTWARE", 164, {3, 4, 0}, 2);
    Mask small;
    StampCentredText(small, "320X240  16 BITS PER PIXEL  EIGHT PLAYFIELDS", 197, {1, 1, 0});
    panel.Fill(Outline(small, 1), kOutline);
    panel.Fill(small, kLightCyan);
    PaintFloor(panel, 207);
    PaintFrameLines(panel);
}
