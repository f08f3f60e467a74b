// The frame rate the viewer actually achieves, measured over windows of
// one second, so that the figure in the title is steady enough to read.
// Times are nanoseconds on a monotonic clock.
#pragma once

#include <cstdint>

class FrameRateMeter {
public:
    // Counts one presented frame at `now`.
    void Count(std::int64_t now);

    // Forgets the frames counted so far (after a pause).
    void Restart() { started_ = false; }

    // Frames per second over the last whole window, 0 before the first.
    double rate() const { return rate_; }

private:
    bool started_ = false;
    std::int64_t window_start_ = 0;
    int frames_in_window_ = 0;
    double rate_ = 0.0;
};
