// Frame rate measurement over consecutive one-second windows.
#include "frontends/view/frame_rate_meter.h"

namespace {
constexpr std::int64_t kWindow = 1'000'000'000;
}

void FrameRateMeter::Count(std::int64_t now) {
    // The first frame only opens the window and is not counted, so the count equals the intervals
    // elapsed: 30 more frames by 1.2 s give 25.
    if (!started_) {
        started_ = true;
        window_start_ = now;
        frames_in_window_ = 0;
        return;
    }
    ++frames_in_window_;
    const std::int64_t elapsed = now - window_start_;
    if (elapsed < kWindow) return;
    rate_ = frames_in_window_ * 1e9 / static_cast<double>(elapsed);
    window_start_ = now;
    frames_in_window_ = 0;
}
