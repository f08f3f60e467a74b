// Placeholder painter for niceplace, to be replaced by its artwork.
#include "art/painters.h"

Image565 PaintNiceplace() { return Image565("niceplace", 640, 480, false); }
