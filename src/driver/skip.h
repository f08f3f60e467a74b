// Moving the demo on by any number of frames without drawing them.
#pragma once

#include "driver/frame_number.h"
#include "driver/playlist.h"

// Moves the demo on by `frames` frames (0 to 2^53) without drawing them,
// to exactly the state that playing them would leave: every effect's
// motion, the scroller's cursor and strip, and `position`. The motion and
// the cursor move on by their periods, in a time that does not grow with
// `frames`; the strip is drawn only by the last steps, whose columns it
// still shows (at most one strip's width of them).
void SkipFrames(PlaylistPosition& position, FrameNumber frames);
