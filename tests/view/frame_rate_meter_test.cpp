// The measured frame rate, on a clock the test drives (nanoseconds).
#include "frontends/view/frame_rate_meter.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

// Drives the meter with plain nanosecond counts and checks that a rate appears only once a whole
// second has passed, and that Restart drops what was counted before.
constexpr std::int64_t kStart = 18'000'000'000'000;

std::int64_t Due(std::int64_t start, int fps, std::int64_t k) { return start + k * 1'000'000'000 / fps; }

TEST(FrameRateMeter, MeasuresFramesPerSecondOverWholeSeconds) {
    FrameRateMeter meter;
    for (int k = 0; k < 60; ++k) meter.Count(Due(kStart, 60, k));
    EXPECT_EQ(meter.rate(), 0.0) << "no whole second has passed yet";
    meter.Count(Due(kStart, 60, 60));
    EXPECT_DOUBLE_EQ(meter.rate(), 60.0);

    meter.Restart();
    const std::int64_t resumed = kStart + 10'000'000'000;
    // 26 counts span 25 periods, exactly one second, so the expected rate is 25.
    for (int k = 0; k <= 25; ++k) meter.Count(Due(resumed, 25, k));
    EXPECT_DOUBLE_EQ(meter.rate(), 25.0) << "frames from before the restart must not count";
}

}  // namespace
