// The four panels of the splash strip, each painted onto its own Panel, and
// the handheld console drawn on two of them.
#pragma once

#include "tools/art/splashes1_canvas.h"

void PaintShardsPanel(Panel& panel);   // metal shards and spikes, arrow, title
void PaintConsolePanel(Panel& panel);  // the console on a dark ground, figures
void PaintFigurePanel(Panel& panel);   // cyan block lettering and a cheering figure
void PaintDiscsPanel(Panel& panel);    // orange discs, white title, small console

// A generic handheld console, landscape, `width` pixels wide with its upper
// left corner at (x, y); its height is 9/20 of its width.
void DrawHandheld(Panel& panel, double x, double y, double width);
