// The lettering of the splash panels: one alphabet of 5 x 7 capitals,
// digits and punctuation, laid out in cells. At one pixel per cell it is
// the small pixel font; at larger cells it makes block lettering, each cell
// a square block (optionally with a gap between blocks so the blocks show).
#pragma once

#include "tools/art/splashes1_canvas.h"

struct LetterCells {
    int width = 1;   // pixels per cell across
    int height = 1;  // pixels per cell down
    int gap = 0;     // pixels left empty at the right and bottom of each cell
};

// Width in pixels of `text` set in `cells`: 6 cells per character, less the
// empty column after the last one.
int TextWidth(const char* text, LetterCells cells);
inline int TextHeight(LetterCells cells) { return 7 * cells.height; }

// Sets the pixels of `text` with its upper-left corner at (x, y).
void StampText(Mask& mask, const char* text, int x, int y, LetterCells cells);
// The same, centred across the panel.
void StampCentredText(Mask& mask, const char* text, int y, LetterCells cells);
