// Placeholder painter for font1, to be replaced by its artwork.
#include "art/painters.h"

Image565 PaintFont1() { return Image565("font1", 1920, 32, true); }
