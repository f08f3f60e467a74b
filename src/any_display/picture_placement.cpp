// The choice of a scale.
#include "any_display/picture_placement.h"

// Weighs the request against the largest fitting scale: 1920x1080 allows 4 (1080 / 240), so 0
// gives 4, while 5 gives 0 and a reason.
unsigned ChosenScale(unsigned requested, unsigned width, unsigned height, MessageLine& reason) {
    const unsigned largest = LargestScale(width, height);
    if (requested == 0) return largest < kLargestDrawnScale ? largest : kLargestDrawnScale;
    if (requested <= largest) return requested;
    reason << "scale " << requested << " does not fit the visible area " << width << "x" << height << " (at most "
           << largest << ")";
    return 0;
}
