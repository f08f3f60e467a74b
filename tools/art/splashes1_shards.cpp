// Panel 0 of the splash strip: polished metal spikes and shards in 3-D
// along the right side and the bottom, a curved metal arrow at the upper
// left and chrome title lettering across the middle; the open upper left
// stays transparent.
//
// The metal is shaded as chrome: each pixel reflects the eye ray about the
// surface normal and looks the reflection up in an imagined surrounding (a
// sky white at the horizon and deepening to blue above, a ground black at
// the horizon and grey below), so curved metal shows the sharp horizon line
// and flat facets carry gradients.
#include "tools/art/splashes1_lettering.h"
#include "tools/art/splashes1_panels.h"

#include <cmath>
#include <limits>

namespace {

struct Vec3 {
    double x = 0, y = 0, z = 0;
};

Vec3 operator+(Vec3 a, Vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
Vec3 operator-(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
Vec3 operator*(Vec3 a, double k) { return {a.x * k, a.y * k, a.z * k}; }
double Dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
Vec3 Cross(Vec3 a, Vec3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
Vec3 Normalised(Vec3 a) { return a * (1.0 / std::sqrt(Dot(a, a))); }

// Screen axes: x right, y down, z toward the viewer.
const Vec3 kLight = Normalised({-0.55, -0.75, 0.6});

Color Chrome(int x, int y, Vec3 normal) {
    // A faint waviness in the surface keeps large facets from reading flat.
    normal = Normalised(normal +
                        Vec3{Fbm(x / 40.0, y / 40.0, 2, 71u) - 0.5, Fbm(x / 40.0, y / 40.0, 2, 73u) - 0.5, 0} * 0.35);
    const Vec3 eye = Normalised({(x - 160) / 170.0, (y - 120) / 170.0, -1.0});
    const Vec3 r = eye - normal * (2.0 * Dot(eye, normal));
    const double up = -r.y + 0.07 * std::sin(r.x * 6.0 + 1.0);
    Color c;
    if (up > 0)
        c = up < 0.35 ? Mix({1.0, 1.0, 1.0}, {0.40, 0.50, 0.68}, Smoothstep(0.0, 0.35, up))
                      : Mix({0.40, 0.50, 0.68}, {0.78, 0.82, 0.90}, Smoothstep(0.35, 1.0, up));
    else
        c = Mix({0.06, 0.06, 0.08}, {0.62, 0.58, 0.54}, Smoothstep(0.0, 0.8, -up));
    const double diffuse = 0.75 + 0.25 * std::max(0.0, Dot(normal, kLight));
    c = Scale(c, diffuse);
    const double glint = std::pow(std::max(0.0, Dot(r, kLight)), 30.0);
    return Add(c, Scale(Color{1, 1, 1}, glint));
}

// The metal drawn so far: depth, facet and body (the spike or tube a facet
// belongs to) per pixel, for hidden surfaces and for the lines where facets
// meet.
struct MetalLayer {
    std::vector<double> depth =
        std::vector<double>(kPanelWidth * kPanelHeight, -std::numeric_limits<double>::infinity());
    std::vector<int> facet = std::vector<int>(kPanelWidth * kPanelHeight, -1);
    std::vector<int> body = std::vector<int>(kPanelWidth * kPanelHeight, -1);
    std::vector<Vec3> normal = std::vector<Vec3>(kPanelWidth * kPanelHeight);
    std::vector<double> exposure = std::vector<double>(kPanelWidth * kPanelHeight);
    int facets = 0;
    int bodies = 0;

    void Plot(int x, int y, double z, Vec3 n, double open, int id, int owner) {
        const int i = y * kPanelWidth + x;
        if (z <= depth[i]) return;
        depth[i] = z;
        normal[i] = n;
        exposure[i] = open;
        facet[i] = id;
        body[i] = owner;
    }
    int FacetAt(int x, int y) const { return Mask::Inside(x, y) ? facet[y * kPanelWidth + x] : -1; }
    // Whether a neighbour of (x, y) is part of another body lying in front.
    bool Overlapped(int x, int y) const {
        const int i = y * kPanelWidth + x;
        const int offsets[4][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
        for (const auto& o : offsets) {
            if (FacetAt(x + o[0], y + o[1]) < 0) continue;
            const int j = (y + o[1]) * kPanelWidth + x + o[0];
            if (body[j] != body[i] && depth[j] > depth[i]) return true;
        }
        return false;
    }
};

// A flat triangle, drawn if it faces the viewer. Exposure, from 0 deep in
// the cluster to 1 out in the open, darkens the metal where little light
// reaches it; it rises from `base_exposure` along edge ab to 1 at c.
void DrawFacet(MetalLayer& metal, int body, Vec3 a, Vec3 b, Vec3 c, double base_exposure) {
    Vec3 n = Cross(b - a, c - a);
    if (std::abs(n.z) < 1e-9) return;
    n = Normalised(n.z < 0 ? n * -1.0 : n);
    const int id = metal.facets++;
    const double area = (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
    const int x0 = std::max(0, static_cast<int>(std::floor(std::min({a.x, b.x, c.x}))));
    const int x1 = std::min(kPanelWidth - 1, static_cast<int>(std::ceil(std::max({a.x, b.x, c.x}))));
    const int y0 = std::max(0, static_cast<int>(std::floor(std::min({a.y, b.y, c.y}))));
    const int y1 = std::min(kPanelHeight - 1, static_cast<int>(std::ceil(std::max({a.y, b.y, c.y}))));
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            const double px = x + 0.5, py = y + 0.5;
            const double wa = ((b.x - px) * (c.y - py) - (b.y - py) * (c.x - px)) / area;
            const double wb = ((c.x - px) * (a.y - py) - (c.y - py) * (a.x - px)) / area;
            const double wc = 1.0 - wa - wb;
            if (wa < 0 || wb < 0 || wc < 0) continue;
            metal.Plot(x, y, wa * a.z + wb * b.z + wc * c.z, n, base_exposure + (1.0 - base_exposure) * wc, id, body);
        }
}

// A four-sided spike from a square base around `base` to `tip`; `twist`
// turns the base about the spike's axis, so the ridge facing the viewer
// moves off centre and the two visible faces differ in width. The tip is
// in the open, the base as exposed as `base_exposure` says.
void DrawSpike(MetalLayer& metal, Vec3 base, Vec3 tip, double half_width, double twist, double base_exposure) {
    const Vec3 axis = Normalised(tip - base);
    const Vec3 side = Normalised(Cross(axis, {0, 0, 1}));
    const Vec3 lift = Cross(side, axis);
    const int body = metal.bodies++;
    Vec3 corners[4];
    for (int i = 0; i < 4; ++i) {
        const double angle = twist + i * 1.5707963267948966;
        corners[i] = base + (side * std::cos(angle) + lift * std::sin(angle)) * half_width;
    }
    for (int i = 0; i < 4; ++i) {
        const Vec3 a = corners[i], b = corners[(i + 1) % 4];
        const Vec3 outward = Cross(b - a, tip - a);
        const Vec3 centre = (a + b + tip) * (1.0 / 3.0) - base;
        const bool faces_out = Dot(outward, centre) > 0;
        if ((faces_out ? outward.z : -outward.z) > 0) DrawFacet(metal, body, a, b, tip, base_exposure);
    }
}

void DrawSpikes(MetalLayer& metal) {
    Rng rng(0x5A1A5ull);
    // Along the right side, pointing in to the left: a long back row and a
    // shorter, wider front row.
    for (int row = 0; row < 2; ++row)
        for (int i = 0; i < 12; ++i) {
            const double by = -15 + i * 23 + rng.Range(-6, 6) + row * 11;
            const Vec3 base{rng.Range(335, 355), by, row * 25.0};
            const double reach = row == 0 ? rng.Range(150, 195) : rng.Range(80, 125);
            const Vec3 tip{base.x - reach, by + rng.Range(-40, 40), base.z + rng.Range(-20, 20)};
            const double twist = rng.Range(0.2, 1.3);
            const double half_width = rng.Range(20, 32);
            DrawSpike(metal, base, tip, half_width, twist, 0.0);
        }
    // Along the bottom, pointing up.
    for (int row = 0; row < 2; ++row)
        for (int i = 0; i < 13; ++i) {
            const double bx = -10 + i * 27 + rng.Range(-6, 6) + row * 13;
            const Vec3 base{bx, rng.Range(255, 270), row * 25.0};
            const double reach = row == 0 ? rng.Range(80, 105) : rng.Range(45, 70);
            const Vec3 tip{bx + rng.Range(-35, 35), base.y - reach, base.z + rng.Range(-20, 20)};
            const double twist = rng.Range(0.2, 1.3);
            const double half_width = rng.Range(20, 30);
            DrawSpike(metal, base, tip, half_width, twist, 0.0);
        }
    // Out of the lower right corner, pointing up and to the left.
    for (int i = 0; i < 4; ++i) {
        const double angle = 3.5 + i * 0.22 + rng.Range(-0.05, 0.05), reach = rng.Range(120, 150);
        const Vec3 base{rng.Range(330, 345), rng.Range(245, 260), 12.0};
        const Vec3 tip{base.x + reach * std::cos(angle), base.y + reach * std::sin(angle), rng.Range(0, 30)};
        const double twist = rng.Range(0.2, 1.3);
        const double half_width = rng.Range(18, 24);
        DrawSpike(metal, base, tip, half_width, twist, 0.0);
    }
    // Broken shards thrown out of the cluster.
    for (int i = 0; i < 9; ++i) {
        const Vec3 centre{rng.Range(150, 290), rng.Range(130, 215), 70};
        const double angle = rng.Range(0, 6.283), length = rng.Range(14, 30);
        const Vec3 reach{std::cos(angle) * length, std::sin(angle) * length, rng.Range(-8, 8)};
        const double twist = rng.Range(0, 1.5);
        const double half_width = rng.Range(5, 9);
        DrawSpike(metal, centre - reach * 0.35, centre + reach, half_width, twist, 0.5);
    }
}

// A curved tube around (cx, cy) from angle `from` to `to` (radians, screen
// orientation), thickening from a thin tail, ending in a pointed head.
void DrawArrow(MetalLayer& metal, double cx, double cy, double radius, double thickness, double from, double to) {
    const int id = metal.facets++, body = metal.bodies++;
    for (int y = 0; y < kPanelHeight; ++y)
        for (int x = 0; x < kPanelWidth; ++x) {
            const double dx = x + 0.5 - cx, dy = y + 0.5 - cy;
            const double d = std::hypot(dx, dy);
            double angle = std::atan2(dy, dx);
            if (angle < from) angle += 6.283185307179586;
            if (angle > to) continue;
            const double along = (angle - from) / (to - from);
            const double half = thickness * 0.5 * (0.35 + 0.65 * Smoothstep(0.0, 0.6, along));
            const double s = (d - radius) / half;
            if (std::abs(s) >= 1.0) continue;
            const Vec3 n = Normalised({dx / d * s, dy / d * s, std::sqrt(1.0 - s * s)});
            metal.Plot(x, y, 40 + half * std::sqrt(1.0 - s * s), n, 1.0, id, body);
        }
    const Vec3 end{cx + radius * std::cos(to), cy + radius * std::sin(to), 40};
    const Vec3 tangent{-std::sin(to), std::cos(to), 0};
    DrawSpike(metal, end - tangent * 2.0, end + tangent * (thickness * 2.0), thickness * 1.25, 0.0, 0.8);
}

void PaintMetal(Panel& panel, const MetalLayer& metal) {
    for (int y = 0; y < kPanelHeight; ++y)
        for (int x = 0; x < kPanelWidth; ++x) {
            const int id = metal.FacetAt(x, y);
            if (id < 0) continue;
            const int i = y * kPanelWidth + x;
            Color c = Scale(Chrome(x, y, metal.normal[i]), 0.5 + 0.5 * std::sqrt(metal.exposure[i]));
            const bool rim = metal.FacetAt(x - 1, y) < 0 || metal.FacetAt(x + 1, y) < 0 ||
                             metal.FacetAt(x, y - 1) < 0 || metal.FacetAt(x, y + 1) < 0;
            const bool crease = metal.FacetAt(x - 1, y) != id || metal.FacetAt(x, y - 1) != id;
            if (rim || metal.Overlapped(x, y))
                c = Mix(c, {0.05, 0.05, 0.07}, 0.8);
            else if (crease)
                c = Mix(c, {1, 1, 1}, 0.45);
            panel.Set(x, y, c);
        }
}

// Chrome lettering: a sky-to-white upper half, a sharp dark horizon, a
// brightening lower half, on a dark extruded edge and outline.
void PaintChromeTitle(Panel& panel, const char* text, int y, LetterCells cells) {
    Mask letters;
    StampCentredText(letters, text, y, cells);
    const int height = TextHeight(cells);
    const Mask extrusion = Extrusion(letters, 3);
    panel.Fill(Outline(United(letters, extrusion), 1), {0.03, 0.03, 0.05});
    panel.Paint(extrusion, [y, height](int, int py) {
        return Mix({0.30, 0.32, 0.40}, {0.12, 0.12, 0.16}, Clamp01((py - y) / static_cast<double>(height)));
    });
    panel.Paint(letters, [&letters, y, height](int px, int py) {
        const double t = (py - y + 0.5) / height;
        Color c = t < 0.52 ? Mix({0.55, 0.68, 0.92}, {1.0, 1.0, 1.0}, Smoothstep(0.0, 0.52, t))
                           : Mix({0.22, 0.16, 0.14}, {0.90, 0.84, 0.74}, Smoothstep(0.52, 1.0, t));
        if (BevelSide(letters, px, py, 1) > 0) c = Mix(c, {1, 1, 1}, 0.5);
        return c;
    });
}

// A four-pointed glint of light, its arms `arm` pixels long.
void PaintSparkle(Panel& panel, int x, int y, int arm) {
    for (int i = 1; i <= arm; ++i) {
        const Color c = Mix({1, 1, 1}, {0.62, 0.72, 0.95}, static_cast<double>(i) / arm);
        panel.Set(x - i, y, c);
        panel.Set(x + i, y, c);
        panel.Set(x, y - i, c);
        panel.Set(x, y + i, c);
    }
    for (const int d : {-1, 1}) {
        panel.Set(x + d, y - 1, {0.85, 0.9, 1.0});
        panel.Set(x + d, y + 1, {0.85, 0.9, 1.0});
    }
    panel.Set(x, y, {1, 1, 1});
}

}  // namespace

void PaintShardsPanel(Panel& panel) {
    MetalLayer metal;
    DrawSpikes(metal);
    DrawArrow(metal, 100, 118, 70, 21, 3.49, 5.67);
    PaintMetal(panel, metal);
    PaintChromeTitle(panel, "PLAYFIELD", 108, {5, 5, 0});
    PaintChromeTitle(panel, "PURE SOFTWARE", 152, {3, 3, 0});
    PaintSparkle(panel, 28, 108, 8);
    PaintSparkle(panel, 160, 84, 6);
    PaintSparkle(panel, 262, 151, 7);
}
