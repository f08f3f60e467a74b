// The handheld console of the splash panels: a generic landscape handheld
// of this project's own design, with a silver body, dark grips, a screen
// showing a small rainbow playfield scene, a direction pad, a stick, four
// face buttons and a speaker grille. Every part is placed in fractions of
// the body's width, so the same console draws large or small.
#include "tools/art/splashes1_panels.h"

#include <algorithm>
#include <cmath>

namespace {

// A shape painted in a base colour, lit from the upper left: a light rim on
// its upper and left edges, a dark rim on the lower and right.
void PaintBevelled(Panel& panel, const Mask& shape, Color base, int depth, double top_lift) {
    int top = kPanelHeight, bottom = 0;
    for (int y = 0; y < kPanelHeight; ++y)
        for (int x = 0; x < kPanelWidth; ++x)
            if (shape.At(x, y)) {
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    const double span = std::max(1, bottom - top);
    panel.Paint(shape, [&](int x, int y) {
        Color c = Mix(Add(base, Scale(Color{1, 1, 1}, top_lift)), Scale(base, 0.8), (y - top) / span);
        const int side = BevelSide(shape, x, y, depth);
        if (side > 0) c = Mix(c, {1, 1, 1}, 0.45);
        if (side < 0) c = Scale(c, 0.55);
        return c;
    });
}

}  // namespace

void DrawHandheld(Panel& panel, double x, double y, double width) {
    const double w = width, h = width * 0.45;
    const Color silver{0.74, 0.76, 0.80}, graphite{0.30, 0.31, 0.35}, dark{0.10, 0.11, 0.13};

    // Shoulder buttons peek out above the body.
    for (const double left : {0.07, 0.75})
        PaintBevelled(panel, RoundRectMask(x + left * w, y - 0.05 * h, x + (left + 0.18) * w, y + 0.2 * h, 0.05 * h),
                      graphite, 1, 0.15);

    const Mask body = RoundRectMask(x, y, x + w, y + h, 0.22 * h);
    panel.Fill(Outline(body, 1), dark);
    PaintBevelled(panel, body, silver, std::max(1, static_cast<int>(w / 110)), 0.2);
    // The grips: the two ends of the body in graphite.
    for (const double left : {0.0, 0.82}) {
        const Mask grip = Intersected(
            body, RectMask(static_cast<int>(x + left * w), 0, static_cast<int>(x + (left + 0.18) * w), kPanelHeight));
        PaintBevelled(panel, Minus(grip, Outline(Minus(body, grip), 1)), graphite, 1, 0.12);
    }

    // Screen: a dark bezel around a small scene of rainbow bands behind glass.
    const double sx0 = x + 0.25 * w, sy0 = y + 0.11 * h, sx1 = x + 0.75 * w, sy1 = y + 0.89 * h;
    PaintBevelled(panel, RoundRectMask(sx0, sy0, sx1, sy1, 0.05 * h), dark, 1, 0.05);
    const double ix0 = sx0 + 0.03 * w, iy0 = sy0 + 0.06 * h, ix1 = sx1 - 0.03 * w, iy1 = sy1 - 0.06 * h;
    panel.Paint(RectMask(static_cast<int>(ix0), static_cast<int>(iy0), static_cast<int>(ix1), static_cast<int>(iy1)),
                [=](int px, int py) {
                    const double u = (px - ix0) / (ix1 - ix0), v = (py - iy0) / (iy1 - iy0);
                    const double wave = v + 0.08 * std::sin(u * 9.0);
                    Color c = Hue(wave * 1.5 + u * 0.3);
                    c = Mix(c, {0.05, 0.05, 0.20}, 0.35 + 0.3 * std::abs(std::sin(wave * 14.0)));
                    const double glass = u + 0.6 * v;  // a band of reflection across the glass
                    return Mix(c, {1, 1, 1}, glass > 0.16 && glass < 0.34 ? 0.3 : 0.0);
                });

    // Direction pad and stick on the left.
    const double px = x + 0.135 * w, py = y + 0.38 * h, arm = 0.065 * w, half = 0.022 * w;
    const Mask pad = United(RectMask(static_cast<int>(px - arm), static_cast<int>(py - half),
                                     static_cast<int>(px + arm), static_cast<int>(py + half)),
                            RectMask(static_cast<int>(px - half), static_cast<int>(py - arm),
                                     static_cast<int>(px + half), static_cast<int>(py + arm)));
    panel.Fill(Outline(pad, 1), dark);
    PaintBevelled(panel, pad, {0.20, 0.21, 0.24}, 1, 0.15);
    const Mask stick = DiscMask(x + 0.135 * w, y + 0.77 * h, 0.032 * w);
    panel.Fill(Outline(stick, 1), dark);
    PaintBevelled(panel, stick, {0.45, 0.46, 0.50}, std::max(1, static_cast<int>(w / 100)), 0.25);

    // Four face buttons in a diamond on the right.
    const double bx = x + 0.865 * w, by = y + 0.38 * h, step = 0.045 * w, radius = 0.022 * w;
    const Color face[4] = {{0.90, 0.25, 0.25}, {0.95, 0.80, 0.20}, {0.25, 0.75, 0.35}, {0.25, 0.50, 0.95}};
    const double offsets[4][2] = {{0, -1}, {1, 0}, {0, 1}, {-1, 0}};
    for (int i = 0; i < 4; ++i) {
        const Mask button = DiscMask(bx + offsets[i][0] * step, by + offsets[i][1] * step, radius);
        panel.Fill(Outline(button, 1), dark);
        PaintBevelled(panel, button, face[i], 1, 0.2);
    }
    // Speaker grille below the buttons.
    const double hole = std::max(0.6, 0.006 * w);
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
            panel.Fill(DiscMask(x + (0.835 + 0.03 * column) * w, y + (0.70 + 0.08 * row) * h, hole), dark);
    // Power light beside the screen.
    panel.Fill(DiscMask(x + 0.225 * w, y + 0.12 * h, std::max(0.7, 0.007 * w)), {0.4, 1.0, 0.4});
}
