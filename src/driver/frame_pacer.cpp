// Absolute frame deadlines.
#include "driver/frame_pacer.h"

namespace {
constexpr std::int64_t kSecond = 1'000'000'000;
}  // namespace

FramePacer::FramePacer(int fps, bool show_waits_for_blank)
    : fps_(fps), early_by_(show_waits_for_blank && fps > 0 ? kSecond / 2 / fps : 0) {}

std::int64_t FramePacer::DueAfterStart(std::int64_t frame) const {
    // Whole nanoseconds from the frame count, never a sum of rounded
    // periods; whole seconds apart, so that no product overflows.
    return frame / fps_ * kSecond + frame % fps_ * kSecond / fps_;
}

std::int64_t FramePacer::NextWakeUp(std::int64_t now) {
    if (fps_ == 0) return due_ = now;
    if (started_) {
        ++frame_;
        due_ = start_ + DueAfterStart(frame_);
        if (now <= due_ + DueAfterStart(1)) return due_ - early_by_;
    }
    started_ = true;
    start_ = now;
    frame_ = 0;
    return due_ = now;
}
