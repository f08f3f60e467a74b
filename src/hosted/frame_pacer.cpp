// Absolute frame deadlines for the viewer.
#include "hosted/frame_pacer.h"

FramePacer::FramePacer(int fps, PacingClock::duration early_by) : fps_(fps), early_by_(early_by) {}

PacingClock::duration FramePacer::DueAfterStart(std::int64_t frame) const {
    // Whole nanoseconds from the frame count, never a sum of rounded periods.
    return std::chrono::duration_cast<PacingClock::duration>(std::chrono::nanoseconds(frame * 1'000'000'000 / fps_));
}

PacingClock::time_point FramePacer::NextWakeUp(PacingClock::time_point now) {
    if (fps_ == 0) return now;
    if (started_) {
        ++frame_;
        const PacingClock::time_point due = start_ + DueAfterStart(frame_);
        if (now <= due + DueAfterStart(1)) return due - early_by_;
    }
    started_ = true;
    start_ = now;
    frame_ = 0;
    return now;
}
