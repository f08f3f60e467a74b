// The splash strip splashes1: four 320 x 240 panels of title artwork side by
// side, each self-contained since a window over the strip may show the right
// part of one beside the left part of the next. A foreground: painted pixels
// are opaque (the mask bit set), the rest exactly 0.
#include "tools/art/painters.h"
#include "tools/art/splashes1_panels.h"

Image565 PaintSplashes1() {
    Image565 strip("splashes1", splashes1_width, splashes1_height, true);
    void (*const painters[4])(Panel&) = {PaintShardsPanel, PaintConsolePanel, PaintFigurePanel, PaintDiscsPanel};
    for (int k = 0; k < 4; ++k) {
        Panel panel;
        painters[k](panel);
        for (int y = 0; y < kPanelHeight; ++y)
            for (int x = 0; x < kPanelWidth; ++x) {
                const int sx = k * kPanelWidth + x;
                strip.at(sx, y) = panel.IsOpaque(x, y) ? ToOpaque565(panel.ColorAt(x, y), sx, y) : 0;
            }
    }
    return strip;
}
