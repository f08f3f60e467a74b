// The frame rate the viewer actually achieves, measured over windows of
// one second, so that the figure in the title is steady enough to read.
#pragma once

#include "hosted/frame_pacer.h"

class FrameRateMeter {
public:
    // Counts one presented frame at `now`.
    void Count(PacingClock::time_point now);

    // Forgets the frames counted so far (after a pause).
    void Restart() { started_ = false; }

    // Frames per second over the last whole window, 0 before the first.
    double rate() const { return rate_; }

private:
    bool started_ = false;
    PacingClock::time_point window_start_;
    int frames_in_window_ = 0;
    double rate_ = 0.0;
};
