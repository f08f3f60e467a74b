// Where the demo's picture lies on a visible area of any size: every pixel
// of the frame a square of scale x scale pixels, the picture centred
// between black borders (the odd pixel of a border, if any, on the right
// or at the bottom).
#pragma once

#include "driver/screen.h"

struct PicturePlacement {
    unsigned scale = 1;
    unsigned left = 0, top = 0;  // of the picture in the visible area
};

// The largest whole scale at which the picture fits `width` x `height`; 0
// if not even the demo's own size fits.
constexpr unsigned LargestScale(unsigned width, unsigned height) {
    const unsigned across = width / kScreenWidth, down = height / kScreenHeight;
    return across < down ? across : down;
}

// The picture at `scale`, which must fit, centred in `width` x `height`.
constexpr PicturePlacement CentredPicture(unsigned width, unsigned height, unsigned scale) {
    return {scale, (width - kScreenWidth * scale) / 2, (height - kScreenHeight * scale) / 2};
}
