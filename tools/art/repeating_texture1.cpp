// Placeholder painter for repeating_texture1, to be replaced by its artwork.
#include "art/painters.h"

Image565 PaintRepeatingTexture1() { return Image565("repeating_texture1", 480, 360, false); }
