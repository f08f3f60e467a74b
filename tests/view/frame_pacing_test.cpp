// Frame deadlines and the measured frame rate, on a clock the test drives.
#include "hosted/frame_pacer.h"
#include "frontends/view/frame_rate_meter.h"

#include <gtest/gtest.h>

namespace {

using std::chrono::milliseconds;
using std::chrono::nanoseconds;

// Feeds made-up times to the pacer and the meter and compares their answers exactly, so nothing
// sleeps or depends on the machine's speed. Expected times come from Due, which places each frame
// by its distance from a start. A paced NextWakeUp call also moves the pacer on by one frame, so
// the order and number of calls in a test matter.
const PacingClock::time_point kStart = PacingClock::time_point() + std::chrono::hours(5);

// Frame k's due time after a start at `start`, in whole nanoseconds.
PacingClock::time_point Due(PacingClock::time_point start, int fps, std::int64_t k) {
    // Multiplying before dividing keeps rounding from piling up: at 60 fps frame 3 is due at
    // exactly 50,000,000 ns, while three truncated periods of 16,666,666 ns would give 49,999,998.
    return start + nanoseconds(k * 1'000'000'000 / fps);
}

class PacerAtRate : public ::testing::TestWithParam<int> {};

TEST_P(PacerAtRate, KeepsEveryFrameOnTheGridOfItsStartForTenMinutes) {
    const int fps = GetParam();
    FramePacer pacer(fps);
    ASSERT_EQ(pacer.NextWakeUp(kStart), kStart);
    const std::int64_t frames = 600LL * fps;
    for (std::int64_t k = 1; k <= frames; ++k) {
        // The caller wakes at the deadline and then spends 3 ms rendering.
        const PacingClock::time_point wake = pacer.NextWakeUp(Due(kStart, fps, k - 1) + milliseconds(3));
        ASSERT_EQ(wake, Due(kStart, fps, k)) << "frame " << k;
    }
    // With k = 600 * fps the rate cancels out, so even 7 fps, whose period is no whole number of
    // nanoseconds, must land exactly on ten minutes.
    EXPECT_EQ(Due(kStart, fps, frames), kStart + std::chrono::minutes(10));
}

INSTANTIATE_TEST_SUITE_P(Rates, PacerAtRate, ::testing::Values(60, 50, 7, 144));

TEST(FramePacer, CatchesUpAFrameLessThanOnePeriodLateWithoutMovingTheGrid) {
    FramePacer pacer(60);
    pacer.NextWakeUp(kStart);
    // About 26.7 ms after the start: frame 1 was due at 16.7 ms and frame 2 is due at 33.3 ms, so
    // the first answer lies in the past and the second is still on the old grid.
    const PacingClock::time_point late = Due(kStart, 60, 1) + milliseconds(10);
    EXPECT_EQ(pacer.NextWakeUp(late), Due(kStart, 60, 1));
    EXPECT_EQ(pacer.NextWakeUp(late), Due(kStart, 60, 2));
}

TEST(FramePacer, AfterAStallStartsAfreshInsteadOfRushingTheMissedFrames) {
    FramePacer pacer(60);
    pacer.NextWakeUp(kStart);
    // 300 ms is 18 periods at 60 fps, so the grid now begins at the time passed in, and the next
    // frame is due one period after that.
    const PacingClock::time_point after_stall = Due(kStart, 60, 1) + milliseconds(300);
    EXPECT_EQ(pacer.NextWakeUp(after_stall), after_stall);
    EXPECT_EQ(pacer.NextWakeUp(after_stall), Due(after_stall, 60, 1));
}

TEST(FramePacer, RestartMakesTheNextFrameDueAtOnce) {
    FramePacer pacer(60);
    pacer.NextWakeUp(kStart);
    pacer.Restart();
    // Without the restart, the answer here would be frame 1's time, 16.7 ms after the start.
    const PacingClock::time_point resumed = kStart + milliseconds(2);
    EXPECT_EQ(pacer.NextWakeUp(resumed), resumed);
    EXPECT_EQ(pacer.NextWakeUp(resumed), Due(resumed, 60, 1));
}

TEST(FramePacer, WakesEarlyByTheGivenMarginForAPresentThatWaitsForVsync) {
    FramePacer pacer(60, milliseconds(8));
    pacer.NextWakeUp(kStart);
    // The margin comes off the wake-up, not off the grid: about 8.7 ms here and 25.3 ms for frame
    // 2, still one full period apart.
    EXPECT_EQ(pacer.NextWakeUp(kStart), Due(kStart, 60, 1) - milliseconds(8));
    EXPECT_EQ(pacer.NextWakeUp(kStart + milliseconds(9)), Due(kStart, 60, 2) - milliseconds(8));
}

TEST(FramePacer, UnpacedMakesEveryFrameDueAtOnce) {
    FramePacer pacer(0);
    for (int k = 0; k < 5; ++k) {
        const PacingClock::time_point now = kStart + milliseconds(k);
        EXPECT_EQ(pacer.NextWakeUp(now), now);
    }
}

TEST(FrameRateMeter, MeasuresFramesPerSecondOverWholeSeconds) {
    FrameRateMeter meter;
    // The last of these comes at 59/60 s, just short of a second.
    for (int k = 0; k < 60; ++k) meter.Count(Due(kStart, 60, k));
    EXPECT_EQ(meter.rate(), 0.0) << "no whole second has passed yet";
    meter.Count(Due(kStart, 60, 60));
    EXPECT_DOUBLE_EQ(meter.rate(), 60.0);

    meter.Restart();
    const PacingClock::time_point resumed = kStart + std::chrono::seconds(10);
    for (int k = 0; k <= 25; ++k) meter.Count(Due(resumed, 25, k));
    EXPECT_DOUBLE_EQ(meter.rate(), 25.0) << "frames from before the restart must not count";
}

}  // namespace
