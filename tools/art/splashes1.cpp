// Placeholder painter for splashes1, to be replaced by its artwork.
#include "art/painters.h"

Image565 PaintSplashes1() { return Image565("splashes1", 1280, 240, true); }
