// Where the demo's picture lies on a visible area of any size: every pixel
// of the frame a square of scale x scale pixels, the picture centred
// between black borders (the odd pixel of a border, if any, on the right
// or at the bottom). It allocates nothing and needs no C library.
#pragma once

#include "screen/screen.h"
#include "text/message_line.h"

// The largest scale a display is drawn at: 32 times 320 is 10240 pixels
// across.
inline constexpr unsigned kLargestDrawnScale = 32;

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

// The scale to draw at on `width` x `height`, which hold the demo's size
// at least: `requested` (1 to kLargestDrawnScale) where it fits, or with
// `requested` 0 the largest that fits, at most kLargestDrawnScale. 0 where
// the requested scale does not fit, with one line (without a newline)
// appended to `reason` saying so.
unsigned ChosenScale(unsigned requested, unsigned width, unsigned height, MessageLine& reason);

// The picture at `scale`, which must fit, centred in `width` x `height`.
constexpr PicturePlacement CentredPicture(unsigned width, unsigned height, unsigned scale) {
    return {scale, (width - kScreenWidth * scale) / 2, (height - kScreenHeight * scale) / 2};
}
