// The playlist's order and counts, stepped frame by frame as every program
// steps it, and the effects resuming across cycles.
#include "driver/playlist.h"
#include "scroller/scroller.h"
#include "tests/effects/engine_fixture.h"
#include "tests/effects/motion_models.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// The entry that renders frame n, counted from 0 at program start, by the
// playlist's counts.
int PlaylistEntryOfFrame(long long frame_number) {
    long long in_cycle = frame_number % playlist_cycle_frames;
    for (int entry = 0;; ++entry) {
        if (in_cycle < playlist[entry].frames) return entry;
        in_cycle -= playlist[entry].frames;
    }
}

TEST(Playlist, MapsFramesToEffects) {
    struct Case {
        long long frame;
        const char* effect;
    };
    for (const Case& c : {Case{0, "screen1"}, Case{999, "screen1"}, Case{1000, "screen4"}, Case{1999, "screen4"},
                          Case{2000, "screen5"}, Case{4499, "screen5"}, Case{4500, "screen2"}, Case{5249, "screen2"},
                          Case{5250, "screen3"}, Case{7249, "screen3"}, Case{7250, "screen1"},
                          Case{7250LL * 1000 + 4500, "screen2"}})
        EXPECT_STREQ(playlist[PlaylistEntryOfFrame(c.frame)].effect->name, c.effect) << "frame " << c.frame;
    EXPECT_EQ(playlist_cycle_frames, 7250);
}

using PlaylistCycle = EngineTest;

// Stepping a whole cycle and a frame visits the entries in order with
// their counts, and frame 7250 is screen1 resuming from its state after
// its first 1000 frames.
TEST_F(PlaylistCycle, SteppingACycleResumesEachEffect) {
    if (!kTestEmulator.empty())
        GTEST_SKIP() << "a whole cycle takes minutes under " << kTestEmulator << "; the native builds step it";
    RandomImages images;
    std::vector<std::uint16_t> framebuffer(kScreenWidth * kScreenHeight);
    PlaylistPosition position;
    for (int n = 0; n < playlist_cycle_frames; ++n) {
        ASSERT_EQ(position.entry, PlaylistEntryOfFrame(n)) << "frame " << n;
        PlayNextFrame(position, framebuffer.data());
    }
    EXPECT_EQ(position.entry, 0);
    EXPECT_EQ(position.frame, 0);
    PlayNextFrame(position, framebuffer.data());
    const Frame expected = ReferenceSplashFrame(
        {image_table.horizontal_rainbow, image_table.vertical_rainbow, image_table.splashes1}, Screen1StateAt(1000),
        scrollbuffer);
    EXPECT_EQ(FirstDifference(framebuffer, expected), -1);
    // One cycle moves the scroller 16000 pixels, a whole number of glyphs.
    EXPECT_EQ(charsubposition, 2);
}

}  // namespace
