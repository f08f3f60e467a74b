// When each frame is presented, in the programs that show the demo at a
// steady rate (the viewer, playfield-fb). Frame k after a start is due at
// start + k/fps seconds exactly, on the monotonic clock, so the rate never
// drifts however long the program runs. A program that falls more than one
// frame behind (a stalled window, a pause) starts counting afresh from the
// present moment instead of rushing out the frames it missed.
#pragma once

#include <chrono>
#include <cstdint>

using PacingClock = std::chrono::steady_clock;

class FramePacer {
public:
    // fps 0: every frame is due at once. `early_by` lets the caller wake up
    // that much before a deadline, for a presentation that itself waits for
    // the display's vertical blank.
    explicit FramePacer(int fps, PacingClock::duration early_by = PacingClock::duration::zero());

    // The moment until which the caller should wait before presenting the
    // next frame, given the time now.
    PacingClock::time_point NextWakeUp(PacingClock::time_point now);

    // Makes the next frame due at once and counts from there.
    void Restart() { started_ = false; }

private:
    PacingClock::duration DueAfterStart(std::int64_t frame) const;

    int fps_;
    PacingClock::duration early_by_;
    bool started_ = false;
    PacingClock::time_point start_;
    std::int64_t frame_ = 0;
};
