// The garden shed: a small timber building seen at an angle, its sunlit
// gable end with a ledged-and-braced door facing the viewer, its shaded
// side wall with a four-pane window, and a roof of felt shingles.
#include "tools/art/niceplace_canvas.h"

#include <cmath>

namespace garden {
namespace {

// Builds the shed from flat polygons laid over one another in the order PaintShed calls them. Each
// painter loops over a clipped box, takes its coverage from PolygonCoverage, works out an unlit
// material colour, then shades and blends it. The side wall and roof go through QuadCoordinates so
// that boards and shingles follow the slant of their quadrilaterals, while the gable end faces the
// viewer and is measured in plain pixels. The walls' feet come from the shared shed points, which
// GroundShadow also uses, so moving those moves the shadow too.
constexpr Point kFrontEaveLeft{kShedFrontLeft.x, 222.0};
constexpr Point kFrontEaveRight{kShedFrontRight.x, 222.0};
constexpr Point kPeak{410.0, 176.0};
constexpr Point kBackEave{kShedBackRight.x, 218.0};
constexpr Point kBackPeak{537.0, 177.0};
constexpr Point kEaveFront{479.0, 229.0};  // the roof's overhang past the front corner
constexpr Point kEaveBack{598.0, 224.0};
// Each surface adds its own offset to this seed, so the grain of one does not repeat on another.
constexpr std::uint32_t kSeed = 1201;

// Vertical cladding boards: grooves between them, and a bevel on each
// board's left edge that catches the light.
Color Cladding(double across, double along, double width, double weathering, std::uint32_t seed) {
    // Rounding down, not towards zero, keeps `within` between 0 and width for the edge pixels just
    // left of the first board: across = -1 with width 12 gives index -1 and within 11. The 1000
    // added below keeps the board number positive when it becomes unsigned.
    const double index = std::floor(across / width);
    const double within = across - index * width;
    const auto board = static_cast<std::uint32_t>(static_cast<int>(index) + 1000);
    Color c = TimberColor(along + board * 37.0, within + board * 5.3, weathering, seed + board * 13u);
    c = Scale(c, 0.88 + 0.24 * LatticeHash(static_cast<int>(board), 1, seed));
    // The groove is darkest in a board's first 0.2 pixels and gone by 1.4; the bevel brightens the
    // strip from 1.2 to 3.2, with its peak at 2.
    const double groove = Smoothstep(1.4, 0.2, within);
    const double bevel = Smoothstep(1.2, 2.0, within) * Smoothstep(3.2, 2.0, within);
    return Scale(c, (1.0 - 0.65 * groove) * (1.0 + 0.14 * bevel));
}

// Height of the underside of the barge boards above column x of the gable.
double GableEdge(double x) {
    // Two straight slopes meet at the peak: halfway up the left one, at x = 380, the edge is at y
    // = 199.
    return x < kPeak.x ? Lerp(kFrontEaveLeft.y, kPeak.y, (x - kFrontEaveLeft.x) / (kPeak.x - kFrontEaveLeft.x))
                       : Lerp(kPeak.y, kFrontEaveRight.y, (x - kPeak.x) / (kFrontEaveRight.x - kPeak.x));
}

// Returns the door's unlit colour; PaintGableEnd applies the light and the roof's shade, so door
// and wall darken together. Later steps overwrite earlier ones, which is why the knob and hinges
// come last.
Color Door(double px, double py) {
    constexpr double kLeft = 384.0, kRight = 436.0, kTop = 242.0;
    Color c = Cladding(px - kLeft, py, 8.7, 0.25, kSeed + 50);
    const bool ledge = (py > 250.0 && py < 258.0) || (py > 318.0 && py < 326.0);
    // The brace climbs from the bottom ledge on the hinge side to the top one.
    const double brace = std::fabs((px - kLeft) - (kRight - kLeft) * (1.0 - (py - 254.0) / 68.0));
    // `brace` is a distance measured along the pixel row. At y = 288 the brace is centred on x =
    // 410 and so covers 405 to 415.
    if (ledge || (brace < 5.0 && py > 254.0 && py < 322.0)) {
        // The x coordinate is passed as the length of the grain, which turns it sideways against
        // the upright boards.
        c = Scale(TimberColor(px * 0.7, py * 3.0, 0.25, kSeed + 60), 1.05);
        if ((ledge && (std::fabs(py - 257.5) < 0.8 || std::fabs(py - 325.5) < 0.8)) || std::fabs(brace - 4.5) < 0.6)
            c = Scale(c, 0.5);
    }
    // The bottom is left out, so the dark gap runs round the top and sides only and the door meets
    // the ground plainly.
    const double edge = std::min({px - kLeft, kRight - px, py - kTop});
    c = Scale(c, 1.0 - 0.65 * Smoothstep(2.0, 0.0, edge));
    if (std::hypot(px - 430.0, py - 289.0) < 2.2) c = Color{0.08, 0.07, 0.06};  // latch knob
    // Strap hinges of black iron along the ledges, catching the light on their upper edge.
    for (const double hinge_y : {254.0, 322.0})
        if (px > kLeft && px < kLeft + 18.0 - 0.15 * (px - kLeft) && std::fabs(py - hinge_y) < 1.3)
            c = py < hinge_y - 0.4 ? Color{0.36, 0.36, 0.38} : Color{0.12, 0.12, 0.13};
    return c;
}

void PaintGableEnd(Canvas& canvas) {
    // The corners run clockwise from the left eave, as PolygonCoverage requires.
    const Point outline[] = {kFrontEaveLeft, kPeak, kFrontEaveRight, kShedFrontRight, kShedFrontLeft};
    const double light = 0.32 + 0.85 * SunLight(0.0, 0.0, 1.0);
    const Box box = ClipBox(kShedFrontLeft.x, kPeak.y, kShedFrontRight.x, kShedFrontRight.y);
    for (int y = box.y0; y < box.y1; ++y)
        for (int x = box.x0; x < box.x1; ++x) {
            const double px = x + 0.5, py = y + 0.5;
            const double coverage = PolygonCoverage(outline, 5, px, py);
            if (coverage <= 0.0) continue;
            // These limits repeat kLeft, kRight and kTop in Door and must change along with them.
            const bool door = px > 384.0 && px < 436.0 && py > 242.0;
            Color c = door ? Door(px, py) : Cladding(px - kShedFrontLeft.x, py, 12.0, 0.3, kSeed);
            const double under_roof = py - GableEdge(px);
            // The wall loses 55% of its light within a pixel of the roof edge, recovering by 11
            // pixels below, and up to 30% near the ground.
            const double shade = 1.0 - 0.55 * Smoothstep(11.0, 1.0, under_roof) - 0.3 * Smoothstep(324.0, 333.0, py);
            const double corner = Smoothstep(kShedFrontRight.x - 7.0, kShedFrontRight.x - 5.0, px);
            c = Scale(c, light * shade * (1.0 + 0.12 * corner));
            canvas.Blend(x, y, c, coverage);
        }
}

Color Window(Point uv) {
    // uv within the window's frame.
    const double frame = 0.07;
    const bool bar = std::fabs(uv.x - 0.5) < 0.035 || std::fabs(uv.y - 0.5) < 0.05;
    // Frame and bars return early, so everything below applies to the glass alone.
    if (uv.x < frame || uv.x > 1.0 - frame || uv.y < frame || uv.y > 1.0 - frame || bar)
        return Scale(Color{0.80, 0.78, 0.72}, uv.y > 1.0 - frame ? 0.8 : 1.0);
    // Dark room behind the glass, with the sky and the tree mirrored in it.
    const double sheen = Smoothstep(0.2, 0.0, std::fabs(uv.x + uv.y * 0.6 - 0.75));
    Color c = Mix(Color{0.07, 0.08, 0.09}, Color{0.46, 0.58, 0.72}, 0.55 * (1.0 - uv.y));
    c = Mix(c, Color{0.12, 0.20, 0.10}, Smoothstep(0.45, 0.75, uv.y) * 0.7);
    // The sheen is a slanting streak along u + 0.6 v = 0.75, crossing the top at u = 0.75 and the
    // bottom at u = 0.15.
    return Add(c, Scale(Color{0.9, 0.95, 1.0}, 0.25 * sheen));
}

void PaintSideWall(Canvas& canvas) {
    // Starting at the top front corner makes u run from front to back and v from eave to ground.
    const Point a = kFrontEaveRight, b = kBackEave, c = kShedBackRight, d = kShedFrontRight;
    const Point outline[] = {a, b, c, d};
    // This wall gets no SunLight term, just a fixed dim light with more blue than red (0.374
    // against 0.306).
    const Color shade_light{0.34 * 0.90, 0.34 * 0.97, 0.34 * 1.10};
    const Box box = ClipBox(a.x, b.y, b.x, d.y);
    for (int y = box.y0; y < box.y1; ++y)
        for (int x = box.x0; x < box.x1; ++x) {
            const double coverage = PolygonCoverage(outline, 4, x + 0.5, y + 0.5);
            if (coverage <= 0.0) continue;
            const Point uv = QuadCoordinates(a, b, c, d, {x + 0.5, y + 0.5});
            Color col = Cladding(uv.x * 118.0, uv.y * 105.0, 11.0, 0.35, kSeed + 7);
            // Rescales the window's part of the wall, u 0.50 to 0.80 and v 0.22 to 0.54, to 0 to
            // 1; the wall point (0.65, 0.38) becomes its centre (0.5, 0.5).
            const Point pane{(uv.x - 0.50) / 0.30, (uv.y - 0.22) / 0.32};
            if (pane.x >= 0.0 && pane.x <= 1.0 && pane.y >= 0.0 && pane.y <= 1.0) col = Window(pane);
            const double shade = 1.0 - 0.45 * Smoothstep(0.12, 0.0, uv.y) - 0.3 * Smoothstep(0.93, 1.0, uv.y);
            col = {col.r * shade_light.r * shade, col.g * shade_light.g * shade, col.b * shade_light.b * shade};
            canvas.Blend(x, y, col, coverage);
        }
}

void PaintRoof(Canvas& canvas) {
    // Here u runs along the ridge from front to back, and v down the slope from ridge to eave.
    const Point a = kPeak, b = kBackPeak, c = kEaveBack, d = kEaveFront;
    const Point outline[] = {a, b, c, d};
    const double light = 0.30 + 0.80 * SunLight(0.25, -0.75, 0.6);
    const Box box = ClipBox(a.x, a.y, c.x, d.y);
    for (int y = box.y0; y < box.y1; ++y)
        for (int x = box.x0; x < box.x1; ++x) {
            const double coverage = PolygonCoverage(outline, 4, x + 0.5, y + 0.5);
            if (coverage <= 0.0) continue;
            const Point uv = QuadCoordinates(a, b, c, d, {x + 0.5, y + 0.5});
            const double rows = uv.y * 8.0;
            const int row = static_cast<int>(rows);
            const double in_row = rows - row;
            // Odd rows shift by half a tab so that the slits are staggered. At uv (0.5, 0.2), row
            // 1 gives 7.5 + 0.5 = 8.0, which is exactly on a slit.
            const double tabs = uv.x * 15.0 + (row % 2) * 0.5;
            const int tab = static_cast<int>(tabs);
            const double in_tab = tabs - tab;
            Color col = Scale(Color{0.25, 0.26, 0.28}, 0.85 + 0.3 * LatticeHash(tab, row, kSeed + 70));
            col = Scale(col, 1.0 + 0.25 * (Fbm(x / 1.5, y / 1.5, 2, kSeed + 71) - 0.5));
            // Multiplying by uv.y thickens the moss towards the eave and keeps it off the ridge.
            const double moss = Smoothstep(0.6, 0.75, Fbm(uv.x * 6.0, uv.y * 4.0, 4, kSeed + 72)) * uv.y;
            col = Mix(col, Color{0.30, 0.36, 0.16}, 0.8 * moss);
            const double overlap = Smoothstep(0.22, 0.0, in_row);  // shadow under the row above
            const double slit = Smoothstep(0.06, 0.0, std::min(in_tab, 1.0 - in_tab)) * (1.0 - overlap);
            col = Scale(col, (1.0 - 0.5 * overlap) * (1.0 - 0.6 * slit));
            // The ridge capping replaces the shingles in the top 7% of the slope, but still takes
            // the roof's light below.
            if (uv.y < 0.07) col = Scale(Color{0.22, 0.23, 0.24}, 1.0 + 0.6 * Smoothstep(0.07, 0.0, uv.y));
            canvas.Blend(x, y, Scale(col, light), coverage);
        }
}

// A straight board of trim between two points, as the barge boards and the fascia.
void PaintTrim(Canvas& canvas, Point from, Point to, double width, double light) {
    const double ex = to.x - from.x, ey = to.y - from.y, length = std::hypot(ex, ey);
    // This normal is already `width` long. For a board drawn from left to right it points down the
    // screen, so the board hangs below the line from `from` to `to`, which must be distinct
    // points.
    const double nx = -ey / length * width, ny = ex / length * width;
    const Point outline[] = {from, to, {to.x + nx, to.y + ny}, {from.x + nx, from.y + ny}};
    // The cross product equals length times width, so its sign follows that of width; the reversed
    // list keeps the corners clockwise if width is negative.
    const bool clockwise = ex * ny - ey * nx > 0.0;
    const Point reversed[] = {outline[3], outline[2], outline[1], outline[0]};
    const Box box =
        ClipBox(std::min({from.x, to.x, from.x + nx, to.x + nx}), std::min({from.y, to.y, from.y + ny, to.y + ny}),
                std::max({from.x, to.x, from.x + nx, to.x + nx}), std::max({from.y, to.y, from.y + ny, to.y + ny}));
    for (int y = box.y0; y < box.y1; ++y)
        for (int x = box.x0; x < box.x1; ++x) {
            const double coverage = PolygonCoverage(clockwise ? outline : reversed, 4, x + 0.5, y + 0.5);
            if (coverage <= 0.0) continue;
            const double along = ((x + 0.5 - from.x) * ex + (y + 0.5 - from.y) * ey) / length;
            // Dividing by width once, because the normal carries that length, leaves pixels: with
            // width 8 the far edge gives 64 / 8 = 8.
            const double across = ((x + 0.5 - from.x) * nx + (y + 0.5 - from.y) * ny) / width;
            Color c = TimberColor(along, across * 1.5, 0.45, kSeed + 90);
            canvas.Blend(x, y, Scale(c, light * (1.0 - 0.35 * Smoothstep(0.6, 1.0, across / width))), coverage);
        }
}

}  // namespace

// The order matters: the roof overhangs both walls and must cover their tops, and the trim then
// covers the roof's edges.
void PaintShed(Canvas& canvas) {
    PaintSideWall(canvas);
    PaintGableEnd(canvas);
    PaintRoof(canvas);
    // The same formula as in PaintGableEnd, so the front barge boards match the wall they frame.
    const double front_light = 0.32 + 0.85 * SunLight(0.0, 0.0, 1.0);
    PaintTrim(canvas, {kEaveFront.x, kEaveFront.y + 4.0}, {kEaveBack.x, kEaveBack.y + 4.0}, 4.0, 0.45);
    PaintTrim(canvas, {kBackPeak.x, kBackPeak.y - 3.0}, {kEaveBack.x + 1.0, kEaveBack.y + 1.0}, 3.5, 0.55);
    PaintTrim(canvas, {341.0, 232.0}, {kPeak.x, kPeak.y - 5.0}, 8.0, front_light);
    PaintTrim(canvas, {kPeak.x, kPeak.y - 5.0}, {kEaveFront.x + 1.0, kEaveFront.y + 3.0}, 8.0, front_light);
}

}  // namespace garden
