// Placeholder painters for the two rainbows, to be replaced by their artwork.
#include "art/painters.h"

Image565 PaintHorizontalRainbow() { return Image565("horizontal_rainbow", 640, 240, false); }
Image565 PaintVerticalRainbow() { return Image565("vertical_rainbow", 320, 480, false); }
