// SkipFrames() against playing: the frame reached by skipping to a target
// is the frame reached by playing to it, with the same scroller cursor and
// strip, and so is the frame after it. Near targets are played; for the far
// ones the motion and scroller models stand in for playing.
#include "driver/skip.h"
#include "driver/playlist.h"
#include "scroller/scroller.h"
#include "tests/effects/engine_fixture.h"
#include "tests/effects/motion_models.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>

namespace {

using Strip = std::vector<std::uint16_t>;

// What the engine shows and holds once frame n is rendered.
struct Reached {
    Frame frame;       // frame n
    Frame next_frame;  // frame n + 1
    Strip strip;       // after frame n
    int textposition, charsubposition;
};

Strip CurrentStrip() { return Strip(std::begin(scrollbuffer), std::end(scrollbuffer)); }

// Program start, with the test's images in the table again.
void RestartWith(const ImageTable& images) {
    RestartDemo();
    image_table = images;
}

// Plays `played` frames from program start, skips to frame `target`, and
// renders it and the next.
Reached SkipTo(const ImageTable& images, long long played, long long target) {
    RestartWith(images);
    Frame framebuffer(kScreenWidth * kScreenHeight);
    PlaylistPosition position;
    for (long long n = 0; n < played; ++n) PlayNextFrame(position, framebuffer.data());
    SkipFrames(position, target - played);
    Reached reached;
    PlayNextFrame(position, framebuffer.data());
    reached.frame = framebuffer;
    reached.strip = CurrentStrip();
    reached.textposition = textposition;
    reached.charsubposition = charsubposition;
    PlayNextFrame(position, framebuffer.data());
    reached.next_frame = framebuffer;
    return reached;
}

void ExpectSame(const Reached& skipped, const Reached& expected, long long target) {
    EXPECT_EQ(FirstDifference(skipped.frame, expected.frame), -1) << "frame " << target;
    EXPECT_EQ(FirstDifference(skipped.next_frame, expected.next_frame), -1) << "frame " << target + 1;
    EXPECT_TRUE(skipped.strip == expected.strip) << "the strip after frame " << target;
    EXPECT_EQ(skipped.textposition, expected.textposition) << "after frame " << target;
    EXPECT_EQ(skipped.charsubposition, expected.charsubposition) << "after frame " << target;
}

struct PlayedCase {
    long long played;  // frames played before the skip
    long long target;
};

// Program start and the first glyph's end (16 frames of 2 pixels); the
// strip filled for the first time (160 frames); each playlist boundary
// with the frames around it, into the second cycle; skips whose shown
// steps cross from screen5 to screen2 and from screen2 to screen3; and
// skips that start where playing stopped, of nothing and of one frame.
const PlayedCase kPlayedCases[] = {
    {0, 0},       {0, 1},       {0, 15},      {0, 16},      {0, 159},     {0, 160},     {0, 161},
    {0, 999},     {0, 1000},    {0, 1001},    {0, 1999},    {0, 2000},    {0, 2001},    {0, 4499},
    {0, 4500},    {0, 4501},    {0, 4540},    {0, 5249},    {0, 5250},    {0, 5251},    {0, 5350},
    {0, 7249},    {0, 7250},    {0, 7251},    {1200, 4540}, {4510, 7251}, {5000, 5000}, {999, 1000},
};

using SkipAgainstPlaying = EngineTest;

TEST_F(SkipAgainstPlaying, ReachesThePlayedFramesAtEveryBoundary) {
    if (!kTestEmulator.empty())
        GTEST_SKIP() << "playing a cycle takes minutes under " << kTestEmulator << "; the native builds play it";
    RandomImages random;
    const ImageTable images = image_table;
    std::map<long long, Reached> played;
    for (const PlayedCase& c : kPlayedCases) played[c.target];
    const long long last = played.rbegin()->first;
    Frame framebuffer(kScreenWidth * kScreenHeight);
    PlaylistPosition position;
    for (long long n = 0; n <= last + 1; ++n) {
        PlayNextFrame(position, framebuffer.data());
        if (played.contains(n)) {
            played[n].frame = framebuffer;
            played[n].strip = CurrentStrip();
            played[n].textposition = textposition;
            played[n].charsubposition = charsubposition;
        }
        if (played.contains(n - 1)) played[n - 1].next_frame = framebuffer;
    }
    for (const PlayedCase& c : kPlayedCases) {
        SCOPED_TRACE(testing::Message() << c.played << " frames played, then skipped to " << c.target);
        ExpectSame(SkipTo(images, c.played, c.target), played[c.target], c.target);
    }
}

Reached Modelled(long long n) {
    const ScrollCursor cursor = ScrollCursorAt(n);
    return {ModelledFrame(n), ModelledFrame(n + 1), StripAt(n), cursor.textposition, cursor.charsubposition};
}

// The first frame whose scroller step ends a pass of the compiled-in
// message.
long long FirstMessageEnd() {
    const long long message_pixels = 32 * static_cast<long long>(std::strlen(reinterpret_cast<const char*>(text)));
    long long n = 0;
    while (ScrollPixelsThrough(n) < message_pixels) ++n;
    return n;
}

using SkipAgainstModels = EngineTest;

// Early in screen5's second run, after a first cycle skipped at once
// (2500 frames of screen5 from its start: its splash window's first pass,
// at half the pace it keeps after, and more than five periods); the
// frames around the compiled-in message's first wrap; a million, a
// billion and 2^53 frames in, the far end of the skip's range; and in the
// cycles that hold those and three cycles in, the middle frame of every
// entry, where that effect shows the state it has been skipped to.
std::vector<long long> FarTargets() {
    const long long wrap = FirstMessageEnd();
    std::vector<long long> targets = {playlist_cycle_frames + 2010, wrap - 1, wrap, wrap + 1};
    for (const long long far : {3 * static_cast<long long>(playlist_cycle_frames), 1'000'000LL, 1'000'000'000LL,
                                1LL << 53}) {
        targets.push_back(far);
        long long entry_start = far - far % playlist_cycle_frames;
        for (const PlaylistEntry& entry : playlist) {
            targets.push_back(entry_start + entry.frames / 2);
            entry_start += entry.frames;
        }
    }
    return targets;
}

TEST_F(SkipAgainstModels, ReachesTheModelledFramesFarIn) {
    RandomImages random;
    const ImageTable images = image_table;
    for (const long long target : FarTargets()) {
        SCOPED_TRACE(testing::Message() << "skipped to " << target);
        ExpectSame(SkipTo(images, 0, target), Modelled(target), target);
    }
}

// From a glyph column that playing never reaches (odd, or two past a
// multiple of four where screen2 begins, so that its steps pass a glyph's
// edge), skipped cycles move the cursor as the steps of their frames do.
TEST_F(SkipAgainstPlaying, MovesTheCursorAsTheStepsDoFromAnyColumn) {
    if (!kTestEmulator.empty())
        GTEST_SKIP() << "stepping the scroller through cycles takes minutes under " << kTestEmulator
                     << "; the native builds step it";
    const long long frames = 2LL * playlist_cycle_frames + 4600;
    for (const int column : {1, 2, 30, 31}) {
        SCOPED_TRACE(testing::Message() << "from column " << column);
        RestartDemo();
        charsubposition = column;
        for (long long n = 0; n < frames; ++n) playlist[PlaceOf(n).position.entry].effect->scroll_step();
        const Strip stepped = CurrentStrip();
        const int stepped_textposition = textposition, stepped_charsubposition = charsubposition;

        RestartDemo();
        charsubposition = column;
        PlaylistPosition position;
        SkipFrames(position, frames);
        EXPECT_TRUE(CurrentStrip() == stepped);
        EXPECT_EQ(textposition, stepped_textposition);
        EXPECT_EQ(charsubposition, stepped_charsubposition);
    }
}

}  // namespace
