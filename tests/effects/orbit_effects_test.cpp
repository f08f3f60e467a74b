// screen2 and screen3 against their reference frames along the motion,
// including frames whose windows reach above or below the image; and their
// first frames, a single window shown unblended.
#include "scroller/scroller.h"
#include "tests/effects/engine_fixture.h"
#include "tests/effects/motion_models.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

struct OrbitCase {
    const char* name;
    int (*effect)(void*);
    OrbitWindows (*windows_at)(long long);
    const std::uint16_t* ImageTable::*image;
    std::vector<int> frames;  // fixed checkpoints
    bool leaves_above;        // within the first 2000 frames
    bool leaves_below;
};

bool ReachesAbove(const OrbitWindows& w) { return *std::min_element(w.y.begin(), w.y.end()) < 0; }
bool ReachesBelow(const OrbitWindows& w) { return *std::max_element(w.y.begin(), w.y.end()) + 239 > 479; }

// The checkpoints plus the first frames whose windows leave the image above
// and below, if the motion has them within `limit` frames.
std::vector<int> Checkpoints(const OrbitCase& c, int limit, bool& found_above, bool& found_below) {
    std::vector<int> frames = c.frames;
    found_above = found_below = false;
    for (int n = 0; n < limit && !(found_above && found_below); ++n) {
        const OrbitWindows w = c.windows_at(n);
        if (!found_above && ReachesAbove(w)) frames.push_back(n), found_above = true;
        if (!found_below && ReachesBelow(w)) frames.push_back(n), found_below = true;
    }
    std::sort(frames.begin(), frames.end());
    return frames;
}

void PrintTo(const OrbitCase& c, std::ostream* os) { *os << c.name; }

using OrbitEffectTest = EngineTestWithParam<OrbitCase>;
using OrbitFirstFrames = EngineTest;

TEST_P(OrbitEffectTest, FramesMatchTheReferenceAlongTheMotion) {
    RandomImages images;
    const OrbitCase& c = GetParam();
    bool above, below;
    const std::vector<int> frames = Checkpoints(c, 2000, above, below);
    EXPECT_EQ(above, c.leaves_above) << c.name << " reaching above its image in 2000 frames";
    EXPECT_EQ(below, c.leaves_below) << c.name << " reaching below its image in 2000 frames";
    EffectRunner runner(c.effect);
    for (int n : frames) {
        const Frame& frame = runner.RenderUpTo(n);
        const OrbitWindows w = c.windows_at(n);
        const int at = FirstDifference(frame, ReferenceOrbitFrame(image_table.*c.image, w.x, w.y, scrollbuffer));
        ASSERT_EQ(at, -1) << c.name << " frame " << n << " differs first at column " << at % 320 << ", row "
                          << at / 320;
    }
}

// Frames for screen2: start; the radius's first step (frames 20-22); its
// hold at 120 and the turn (1470-1513); the hold at 50 (2961-2982); the
// starts of the second and third passes (750, 1500). For screen3: start,
// the third frame (the first off the centre), the radius peak (360-365),
// the distance's turn (119-121, 238-240) and the second pass (2000).
// screen2 first reads above its image at frame 1480; screen3 below it at
// frame 350 (above only from frame 9195 on: the same row clamp serves both).
const OrbitCase kOrbits[] = {
    {"screen2", screen2, Screen2WindowsAt, &ImageTable::sinus,
     {0, 1, 2, 20, 21, 22, 750, 1470, 1471, 1492, 1512, 1513, 1500, 2960, 2961, 2981, 2982, 2983},
     true,
     false},
    {"screen3", screen3, Screen3WindowsAt, &ImageTable::niceplace,
     {0, 1, 2, 119, 120, 121, 238, 239, 240, 360, 361, 364, 365, 2000},
     false,
     true},
};

INSTANTIATE_TEST_SUITE_P(Effects, OrbitEffectTest, ::testing::ValuesIn(kOrbits),
                         [](const ::testing::TestParamInfo<OrbitCase>& info) { return info.param.name; });

// The radius model itself, as the motion is described: 50 for 21 frames
// after the first, one step every 21 frames, 42 frames at 120, 21 at 50.
TEST(Screen2Radius, HoldsFortyTwoFramesAtTheTopAndTwentyOneAtTheBottom) {
    std::vector<int> run_lengths;
    std::vector<int> run_values;
    for (int n = 1; n < 1 + 141 * 21 + 21; ++n) {
        const int len = Screen2LengthAt(n);
        if (run_values.empty() || run_values.back() != len) {
            run_values.push_back(len);
            run_lengths.push_back(0);
        }
        ++run_lengths.back();
    }
    ASSERT_EQ(run_values.front(), 50);
    for (std::size_t i = 0; i < run_values.size(); ++i) {
        const bool last = i + 1 == run_values.size();
        if (!last) {
            EXPECT_EQ(run_lengths[i], run_values[i] == 120 ? 42 : 21) << "radius " << run_values[i];
        }
    }
    EXPECT_EQ(Screen2LengthAt(750), 85);
    EXPECT_EQ(Screen2LengthAt(1500), 120);
}

// The very first frame of each orbit shows one window of the compiled-in
// image with the lowest bit of every channel cleared, under the strip.
TEST_F(OrbitFirstFrames, ShowTheCentreWindowUnblended) {
    struct Case {
        int (*effect)(void*);
        const std::uint16_t* image;
        int x, y;
    };
    for (const Case& c : {Case{screen2, sinus, 159, 119}, Case{screen3, niceplace, 160, 119}}) {
        EffectRunner runner(c.effect);
        const Frame& frame = runner.RenderUpTo(0);
        for (int y = 0; y < 240; ++y)
            for (int x = 0; x < 320; ++x) {
                const bool band = y >= kTextBandFirstRow && y < kTextBandFirstRow + kTextBandRows;
                const std::uint16_t strip = band ? scrollbuffer[(y - kTextBandFirstRow) * kStripWidth + x] : 0;
                const std::uint16_t expected = (strip & 0x0800) ? strip : c.image[(c.y + y) * 640 + c.x + x] & 0xF7DE;
                ASSERT_EQ(frame[y * 320 + x], expected) << "pixel " << x << ", " << y;
            }
    }
}

}  // namespace
