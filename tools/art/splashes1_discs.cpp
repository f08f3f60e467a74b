// Panel 3 of the splash strip: four orange discs of different sizes in two
// tones, the largest cut by the left edge; near-white title lettering at
// the upper left, a small picture of the handheld with its caption at the
// upper right and a line of small lettering along the bottom. Everything
// else is transparent.
#include "tools/art/splashes1_lettering.h"
#include "tools/art/splashes1_panels.h"

#include <cmath>

namespace {

const Color kLightOrange{1.0, 0.60, 0.16};
const Color kDeepOrange{0.92, 0.36, 0.05};
const Color kNearWhite{0.97, 0.95, 0.89};
const Color kShadow{0.30, 0.12, 0.04};

// A disc in one tone, lit softly from the upper left: warmer and lighter
// toward the light, a little deeper on the far side, with a thin bright rim
// where the edge faces the light.
void PaintDisc(Panel& panel, double cx, double cy, double radius, Color tone) {
    const Mask disc = DiscMask(cx, cy, radius);
    panel.Paint(disc, [=, &disc](int x, int y) {
        const double dx = (x + 0.5 - cx) / radius, dy = (y + 0.5 - cy) / radius;
        const double toward_light = -(dx + dy) * 0.7071;
        Color c = Mix(tone, {1.0, 0.80, 0.45}, 0.22 * Smoothstep(-0.2, 1.0, toward_light));
        c = Scale(c, 1.0 - 0.12 * Smoothstep(0.0, -1.0, toward_light));
        if (toward_light > 0.3 && BevelSide(disc, x, y, 1) > 0) c = Mix(c, {1.0, 0.92, 0.75}, 0.6);
        return c;
    });
}

// Near-white letters with a dark drop shadow at the lower right.
void PaintWhiteText(Panel& panel, const char* text, int x, int y, LetterCells cells) {
    Mask letters;
    StampText(letters, text, x, y, cells);
    panel.Fill(Extrusion(letters, 1), kShadow);
    const int height = TextHeight(cells);
    panel.Paint(letters, [=](int, int py) {
        return Mix(kNearWhite, {0.98, 0.85, 0.70}, Smoothstep(0.4, 1.0, (py - y) / static_cast<double>(height)));
    });
}

}  // namespace

void PaintDiscsPanel(Panel& panel) {
    PaintDisc(panel, -28, 140, 92, kDeepOrange);
    PaintDisc(panel, 130, 146, 42, kLightOrange);
    PaintDisc(panel, 214, 116, 27, kDeepOrange);
    PaintDisc(panel, 270, 168, 15, kLightOrange);

    PaintWhiteText(panel, "PLAYFIELD", 12, 12, {3, 4, 0});
    PaintWhiteText(panel, "PURE SOFTWARE", 12, 46, {2, 2, 0});

    const double console_x = 228, console_width = 78;
    DrawHandheld(panel, console_x, 16, console_width);
    const char* caption = "320X240";
    PaintWhiteText(panel, caption, static_cast<int>(console_x + (console_width - TextWidth(caption, {1, 1, 0})) / 2),
                   58, {1, 1, 0});

    const char* footer = "16 BITS PER PIXEL  -  EIGHT PLAYFIELDS";
    PaintWhiteText(panel, footer, (kPanelWidth - TextWidth(footer, {1, 1, 0})) / 2, 199, {1, 1, 0});
}
