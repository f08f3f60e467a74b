// Placeholder painters for the two cubic plaids, to be replaced by their artwork.
#include "art/painters.h"

Image565 PaintCubicHorizontal() { return Image565("cubic_horizontal", 640, 240, false); }
Image565 PaintCubicVertical() { return Image565("cubic_vertical", 320, 480, false); }
