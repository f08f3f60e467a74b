// The painters of the nine images. Each returns its finished picture, the
// same on every run (no clock, no global random state): the art generator
// writes them as the PNG sources under assets/.
#pragma once

#include "assets/images.h"
#include "hosted/image565.h"

Image565 PaintFont1();
Image565 PaintHorizontalRainbow();
Image565 PaintVerticalRainbow();
Image565 PaintCubicHorizontal();
Image565 PaintCubicVertical();
Image565 PaintSplashes1();
Image565 PaintSinus();
Image565 PaintNiceplace();
Image565 PaintRepeatingTexture1();
