// Frame rate measurement over consecutive one-second windows.
#include "frontends/view/frame_rate_meter.h"

namespace {
constexpr auto kWindow = std::chrono::seconds(1);
}

void FrameRateMeter::Count(PacingClock::time_point now) {
    if (!started_) {
        started_ = true;
        window_start_ = now;
        frames_in_window_ = 0;
        return;
    }
    ++frames_in_window_;
    const auto elapsed = now - window_start_;
    if (elapsed < kWindow) return;
    rate_ = frames_in_window_ / std::chrono::duration<double>(elapsed).count();
    window_start_ = now;
    frames_in_window_ = 0;
}
