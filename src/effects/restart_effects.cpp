// Everything the effects keep from one frame to the next, put back as it is
// at program load.
#include "assets/images.h"
#include "effects/effects.h"
#include "effects/line_addressing.h"
#include "effects/screen_restarts.h"

void RestartEffects() {
    RestartScreen1();
    RestartScreen2();
    RestartScreen3();
    RestartScreen4();
    RestartScreen5();
    image_table = compiled_in_images;
    for (int i = 0; i < kLineBufferPixels; ++i) ibuf1[i] = 0;
}
