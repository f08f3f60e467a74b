// Frame deadlines, on a clock the test drives (nanoseconds).
#include "driver/frame_pacer.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

constexpr std::int64_t kMillisecond = 1'000'000;
constexpr std::int64_t kStart = 5 * 3600 * 1000 * kMillisecond;

constexpr std::int64_t milliseconds(std::int64_t n) { return n * kMillisecond; }

// Frame k's due time after a start at `start`, in whole nanoseconds.
std::int64_t Due(std::int64_t start, int fps, std::int64_t k) { return start + k * 1'000'000'000 / fps; }

class PacerAtRate : public ::testing::TestWithParam<int> {};

TEST_P(PacerAtRate, KeepsEveryFrameOnTheGridOfItsStartForTenMinutes) {
    const int fps = GetParam();
    FramePacer pacer(fps);
    ASSERT_EQ(pacer.NextWakeUp(kStart), kStart);
    const std::int64_t frames = 600LL * fps;
    for (std::int64_t k = 1; k <= frames; ++k) {
        // The caller wakes at the deadline and then spends 3 ms rendering.
        const std::int64_t wake = pacer.NextWakeUp(Due(kStart, fps, k - 1) + milliseconds(3));
        ASSERT_EQ(wake, Due(kStart, fps, k)) << "frame " << k;
    }
    EXPECT_EQ(Due(kStart, fps, frames), kStart + milliseconds(600'000));
}

INSTANTIATE_TEST_SUITE_P(Rates, PacerAtRate, ::testing::Values(60, 50, 7, 144));

TEST(FramePacer, CatchesUpAFrameLessThanOnePeriodLateWithoutMovingTheGrid) {
    FramePacer pacer(60);
    pacer.NextWakeUp(kStart);
    const std::int64_t late = Due(kStart, 60, 1) + milliseconds(10);
    EXPECT_EQ(pacer.NextWakeUp(late), Due(kStart, 60, 1));
    EXPECT_EQ(pacer.NextWakeUp(late), Due(kStart, 60, 2));
}

TEST(FramePacer, AfterAStallStartsAfreshInsteadOfRushingTheMissedFrames) {
    FramePacer pacer(60);
    pacer.NextWakeUp(kStart);
    const std::int64_t after_stall = Due(kStart, 60, 1) + milliseconds(300);
    EXPECT_EQ(pacer.NextWakeUp(after_stall), after_stall);
    EXPECT_EQ(pacer.NextWakeUp(after_stall), Due(after_stall, 60, 1));
}

TEST(FramePacer, RestartMakesTheNextFrameDueAtOnce) {
    FramePacer pacer(60);
    pacer.NextWakeUp(kStart);
    pacer.Restart();
    const std::int64_t resumed = kStart + milliseconds(2);
    EXPECT_EQ(pacer.NextWakeUp(resumed), resumed);
    EXPECT_EQ(pacer.NextWakeUp(resumed), Due(resumed, 60, 1));
}

TEST(FramePacer, WakesHalfAFrameEarlyForAShowThatWaitsForTheVerticalBlank) {
    FramePacer pacer(60, true);
    const std::int64_t half = 1'000'000'000 / 60 / 2;
    pacer.NextWakeUp(kStart);
    EXPECT_EQ(pacer.NextWakeUp(kStart), Due(kStart, 60, 1) - half);
    EXPECT_EQ(pacer.due(), Due(kStart, 60, 1));
    EXPECT_EQ(pacer.NextWakeUp(kStart + milliseconds(9)), Due(kStart, 60, 2) - half);
}

TEST(FramePacer, UnpacedMakesEveryFrameDueAtOnce) {
    FramePacer pacer(0);
    for (int k = 0; k < 5; ++k) {
        const std::int64_t now = kStart + milliseconds(k);
        EXPECT_EQ(pacer.NextWakeUp(now), now);
    }
}

}  // namespace
