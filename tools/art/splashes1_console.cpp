// Panel 1 of the splash strip: the handheld console on a ground of opaque
// black, circled by a thin orbit line, with rainbow block title
// lettering, small captions and colourful pixel-art figures around it. A
// few hundred pixels of the ground are left transparent, scattered like
// stars through which the playfields behind glimmer.
#include "tools/art/splashes1_lettering.h"
#include "tools/art/splashes1_panels.h"

#include <cmath>

namespace {

const Color kGround{0, 0, 0};

// A figure's palette from its body colour: outline, shade, body, light,
// plus white, black and an accent.
std::vector<PaletteEntry> FigurePalette(Color body, Color accent) {
    return {{'o', Scale(body, 0.35)}, {'s', Scale(body, 0.68)},  {'m', body},  {'l', Mix(body, {1, 1, 1}, 0.5)},
            {'w', {1, 1, 1}},         {'k', {0.06, 0.05, 0.10}}, {'a', accent}};
}

const std::vector<const char*> kRobot = {
    "....a...a....", "....o...o....", "..ooooooooo..", ".ollllllmmso.", ".olwwmmmwwso.",
    ".olwkmmmwkso.", ".olmmmmmmmso.", ".olmaaaaamso.", "..ooooooooo..", "...osmmmmso..",
    ".ooosmmmmsooo", ".o.osmmmmso.o", "...osso.osso.", "..ooo...ooo..",
};
const std::vector<const char*> kBird = {
    "......ooo.....", ".....ollmo....", "....olwkmmo...", "....ommmmmaaa.", "oo..ommmmmoaa.", "olooommmmmo...",
    "ollmmmmmmso...", ".ommmmmmsso...", "..oossssso....", "....oao.......", "....a.a.......",
};
const std::vector<const char*> kRocket = {
    ".....w.....", "....olo....", "....olm....", "...olwmo...", "...olwso...", "...olmso...", "...ommso...",
    "..aommsoa..", ".aaommsoaa.", "aaaommsoaaa", "aa.ommso.aa", "....owo....", "....awa....", ".....a.....",
};
const std::vector<const char*> kBlob = {
    "....oooo....", "..oollmmoo..", ".ollwlmmmmso", ".olwwmmmmmso", "olmmmmmmmmso", "olmkmmmmkmso",
    "olmkmmmmkmso", "ommmmmmmmmso", "ommmmaammmso", ".osmmmmmmsso", "..oooooooo..",
};
const std::vector<const char*> kStar = {
    ".....o.....", "....olo....", "....olo....", "oooolmmoooo", ".ollmmmmso.", "..olkmkmo..",
    "..ommmmmo..", ".ommsasmmo.", ".omso.osmo.", "oso.....oso", "oo.......oo",
};

// The orbit: a tilted ellipse around the console; `front` selects the half
// that passes in front of it.
Mask OrbitLine(bool front) {
    std::vector<Point> points;
    for (int i = 0; i <= 180; ++i) {
        const double a = (front ? 0.0 : 3.14159265) + i * 3.14159265 / 180.0;
        const double ex = 150 * std::cos(a), ey = 58 * std::sin(a), tilt = -0.13;
        points.push_back(
            {160 + ex * std::cos(tilt) - ey * std::sin(tilt), 130 + ex * std::sin(tilt) + ey * std::cos(tilt)});
    }
    return StrokeMask(points, 1.3);
}

void PaintOrbit(Panel& panel, bool front) {
    panel.Paint(OrbitLine(front), [](int x, int) { return Mix({1.0, 0.3, 0.8}, {0.3, 0.9, 1.0}, x / 320.0); });
}

// Title letters in a rainbow across, bevelled, standing on a darker
// extruded edge.
void PaintRainbowTitle(Panel& panel, const char* text, int y) {
    Mask letters;
    const LetterCells cells{5, 6, 0};
    StampCentredText(letters, text, y, cells);
    const int left = (kPanelWidth - TextWidth(text, cells)) / 2, width = TextWidth(text, cells);
    const auto hue_at = [left, width](int x) { return Hue(0.85 * (x - left) / width); };
    const Mask extrusion = Extrusion(letters, 3);
    panel.Paint(extrusion, [&](int x, int) { return Scale(hue_at(x), 0.38); });
    panel.Paint(letters, [&](int x, int py) {
        Color c = Mix(hue_at(x), {1, 1, 1}, 0.45 * (1.0 - (py - y) / static_cast<double>(TextHeight(cells))));
        const int side = BevelSide(letters, x, py, 1);
        if (side > 0) return Mix(c, {1, 1, 1}, 0.6);
        if (side < 0) return Scale(c, 0.7);
        return c;
    });
}

void PaintCaption(Panel& panel, const char* text, int y, Color color) {
    Mask letters;
    StampCentredText(letters, text, y, {1, 1, 0});
    panel.Fill(letters, color);
}

// The stars: scattered ground pixels left transparent.
void PierceGround(Panel& panel, int count) {
    Rng rng(0xC0C0A5ull);
    while (count > 0) {
        const int x = rng.Below(kPanelWidth), y = rng.Below(kPanelHeight);
        if (!panel.IsOpaque(x, y)) continue;
        const Color c = panel.ColorAt(x, y);
        if (c.r != kGround.r || c.g != kGround.g || c.b != kGround.b) continue;
        panel.Erase(x, y);
        --count;
    }
}

}  // namespace

void PaintConsolePanel(Panel& panel) {
    panel.Fill(RectMask(0, 0, kPanelWidth, kPanelHeight), kGround);
    PaintRainbowTitle(panel, "PLAYFIELD", 8);
    PaintCaption(panel, "PURE SOFTWARE  -  320X240", 61, {0.65, 0.72, 0.85});
    PaintOrbit(panel, false);
    DrawHandheld(panel, 62, 86, 196);
    PaintOrbit(panel, true);
    PaintPixelArt(panel, kRobot, FigurePalette({0.95, 0.55, 0.15}, {1.0, 0.2, 0.3}), 12, 74, 2);
    PaintPixelArt(panel, kBird, FigurePalette({0.25, 0.65, 1.0}, {1.0, 0.85, 0.2}), 272, 72, 2);
    PaintPixelArt(panel, kRocket, FigurePalette({0.85, 0.85, 0.9}, {1.0, 0.4, 0.1}), 24, 168, 2);
    PaintPixelArt(panel, kBlob, FigurePalette({0.4, 0.9, 0.3}, {1.0, 0.4, 0.6}), 268, 172, 2);
    PaintPixelArt(panel, kStar, FigurePalette({1.0, 0.85, 0.2}, {1.0, 0.3, 0.2}), 188, 176, 2);
    PaintCaption(panel, "16 BITS PER PIXEL  -  EIGHT PLAYFIELDS", 199, {0.55, 0.60, 0.70});
    PierceGround(panel, 230);
}
