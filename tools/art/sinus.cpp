// Placeholder painter for sinus, to be replaced by its artwork.
#include "art/painters.h"

Image565 PaintSinus() { return Image565("sinus", 640, 480, false); }
