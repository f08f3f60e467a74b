// When each frame is shown, in the programs that show the demo at a steady
// rate. Times are nanoseconds on a monotonic clock, read by the caller.
// Frame k after a start is due at start + k/fps seconds exactly, so the
// rate never drifts however long the program runs. A program that falls
// more than one frame behind (a stalled window, a pause) starts counting
// afresh from the present moment instead of rushing out the frames it
// missed. A display that waits for its vertical blank as it shows a frame
// is woken half a frame before each deadline, so that the pacer's own
// timer never makes it miss a blank. It allocates nothing and needs no C
// library.
#pragma once

#include <cstdint>

class FramePacer {
public:
    // fps 0: every frame is due at once.
    explicit FramePacer(int fps, bool show_waits_for_blank = false);

    // The moment until which the caller should wait before showing the
    // next frame, given the time now.
    std::int64_t NextWakeUp(std::int64_t now);
    // The deadline of the frame NextWakeUp last scheduled.
    std::int64_t due() const { return due_; }

    // Makes the next frame due at once and counts from there.
    void Restart() { started_ = false; }

private:
    std::int64_t DueAfterStart(std::int64_t frame) const;

    int fps_;
    std::int64_t early_by_;
    bool started_ = false;
    std::int64_t start_ = 0;
    std::int64_t frame_ = 0;
    std::int64_t due_ = 0;
};
