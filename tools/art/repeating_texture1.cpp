// repeating_texture1: one 160 x 120 tile of dark machine plating in grey
// blue, laid 3 x 3. The tile is cut into plates (so its own edges are plate
// seams and the repeat shows none); each plate is brushed metal with a
// bevel and one kind of detail (vents, rivets, pipes, grille, or a recess),
// and a few carry small indicator lights in blue, cyan or magenta. The
// whole is scaled so each channel averages about a sixth of full.
#include "tools/art/paint_kit.h"
#include "tools/art/painters.h"

#include <cmath>
#include <vector>

namespace {

constexpr int kTileWidth = repeating_texture1_width / 3, kTileHeight = repeating_texture1_height / 3;
constexpr double kMeanIntensity = 1.0 / 6.0;

struct Plate {
    int x0, y0, x1, y1;  // [x0, x1) x [y0, y1)
};

enum class Detail { kBrushed, kVents, kRivets, kPipes, kGrille, kRecess };

// The tile's canvas: linear colours before quantisation.
struct Canvas {
    std::vector<Color> pixels = std::vector<Color>(kTileWidth * kTileHeight);
    Color& at(int x, int y) { return pixels[y * kTileWidth + x]; }
};

// Cuts `p` in two along its longer side at a 4-pixel step, down to plates
// of about `smallest` pixels.
void SplitPlates(const Plate& p, int smallest, Rng& rng, std::vector<Plate>& out) {
    const int w = p.x1 - p.x0, h = p.y1 - p.y0;
    const bool across = w >= h;
    const int span = across ? w : h;
    if (span < 2 * smallest || (span < 3 * smallest && rng.Uniform() < 0.35)) {
        out.push_back(p);
        return;
    }
    const int steps = (span - 2 * smallest) / 4;
    const int cut = smallest + 4 * rng.Below(steps + 1);
    Plate a = p, b = p;
    if (across) a.x1 = b.x0 = p.x0 + cut;
    else a.y1 = b.y0 = p.y0 + cut;
    SplitPlates(a, smallest, rng, out);
    SplitPlates(b, smallest, rng, out);
}

// Height of a cylinder's surface across its width, for pipe shading.
double PipeLight(double across) { return std::sqrt(std::max(0.0, 1.0 - across * across)); }

void PaintPlate(Canvas& canvas, const Plate& p, Detail detail, Rng& rng) {
    const Color steel = {0.52, 0.60, 0.78};
    const double tone = rng.Range(0.17, 0.33);
    const bool grain_across = rng.Uniform() < 0.5;
    const std::uint32_t seed = static_cast<std::uint32_t>(rng.Next());
    const int w = p.x1 - p.x0, h = p.y1 - p.y0;
    const int pitch = 4 + 2 * rng.Below(2);
    for (int y = p.y0; y < p.y1; ++y)
        for (int x = p.x0; x < p.x1; ++x) {
            const int u = x - p.x0, v = y - p.y0;
            const double grain = grain_across ? ValueNoise(x * 0.08, y * 1.3, seed) : ValueNoise(x * 1.3, y * 0.08, seed);
            double k = tone * (0.8 + 0.35 * grain + 0.15 * ValueNoise(x * 0.15, y * 0.15, seed + 1));
            const bool inner = u >= 3 && v >= 3 && u < w - 3 && v < h - 3;
            switch (detail) {
                case Detail::kBrushed:
                    break;
                case Detail::kVents:
                    if (inner && v % pitch < 2) k *= v % pitch == 0 ? 0.15 : 0.35;
                    else if (inner && v % pitch == 2) k *= 1.5;
                    break;
                case Detail::kRivets: {
                    const int cu = std::min(u, w - 1 - u), cv = std::min(v, h - 1 - v);
                    const bool along_edge = (cu >= 2 && cu <= 3 && (v - 2) % 8 < 2) || (cv >= 2 && cv <= 3 && (u - 2) % 8 < 2);
                    if (along_edge) k *= ((u + v) % 2 == 0) ? 2.4 : 0.5;
                    break;
                }
                case Detail::kPipes: {
                    const int along = grain_across ? v : u;
                    const double across = (along % 7 - 3.0) / 3.5;
                    if (inner) k *= 0.25 + 1.55 * std::pow(PipeLight(across), 1.5);
                    break;
                }
                case Detail::kGrille:
                    if (inner && u % 3 != 0 && v % 3 != 0) k *= 0.22;
                    break;
                case Detail::kRecess:
                    if (inner) k *= 0.45;
                    if (u == 3 || v == 3) k *= 0.6;
                    if ((u == w - 4 && v >= 3 && v < h - 3) || (v == h - 4 && u >= 3 && u < w - 3)) k *= 2.2;
                    break;
            }
            // The bevel: lit upper and left rims, shadowed lower and right
            // rims, a dark seam where plates meet.
            if (u == w - 1 || v == h - 1) k = 0.05;
            else if (u == 0 || v == 0) k *= 1.9;
            else if (u == w - 2 || v == h - 2) k *= 0.55;
            canvas.at(x, y) = Scale(steel, k);
        }
}

// A small indicator light: a bright core and a soft glow that stays
// within its plate.
void PaintLight(Canvas& canvas, const Plate& p, Color hue, Rng& rng) {
    const int w = p.x1 - p.x0, h = p.y1 - p.y0;
    if (w < 12 || h < 12) return;
    const double cx = p.x0 + 5 + rng.Below(w - 10), cy = p.y0 + 5 + rng.Below(h - 10);
    const double radius = rng.Range(0.8, 1.6);
    for (int y = p.y0 + 1; y < p.y1 - 1; ++y)
        for (int x = p.x0 + 1; x < p.x1 - 1; ++x) {
            const double d = std::hypot(x - cx, y - cy);
            const double core = Smoothstep(radius + 0.8, radius, d);
            const double glow = 0.5 * std::exp(-d * d / 14.0);
            Color& c = canvas.at(x, y);
            c = Add(Mix(c, {0.9, 0.95, 1.0}, core * 0.5), Scale(hue, core + glow));
        }
}

Canvas PaintTile() {
    Rng rng(0x7E57'0001);
    std::vector<Plate> plates;
    SplitPlates({0, 0, kTileWidth, kTileHeight}, 12, rng, plates);
    Canvas canvas;
    static constexpr Detail kDetails[] = {Detail::kBrushed, Detail::kVents, Detail::kRivets,
                                          Detail::kPipes,   Detail::kGrille, Detail::kRecess};
    for (const Plate& p : plates) PaintPlate(canvas, p, kDetails[rng.Below(6)], rng);
    static constexpr Color kLightHues[] = {{0.15, 0.35, 1.0}, {0.1, 0.95, 1.0}, {1.0, 0.2, 0.9}};
    for (const Plate& p : plates)
        if (rng.Uniform() < 0.2) PaintLight(canvas, p, kLightHues[rng.Below(3)], rng);
    return canvas;
}

}  // namespace

Image565 PaintRepeatingTexture1() {
    Canvas tile = PaintTile();
    double sum = 0.0;
    for (const Color& c : tile.pixels) sum += (Clamp01(c.r) + Clamp01(c.g) + Clamp01(c.b)) / 3.0;
    const double gain = kMeanIntensity / (sum / tile.pixels.size());
    // Blue never drops below one and a half steps, so no pixel is 0.
    constexpr double kBlueFloor = 1.5 / 31.0;
    Image565 image("repeating_texture1", repeating_texture1_width, repeating_texture1_height, false);
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            const int tx = x % kTileWidth, ty = y % kTileHeight;
            Color c = Scale(tile.at(tx, ty), gain);
            c.b = std::max(c.b, kBlueFloor);
            image.at(x, y) = ToRgb565(c, tx, ty);
        }
    return image;
}
