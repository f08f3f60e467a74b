// Closed forms of every effect's motion: the state an effect's frame n
// (counted from 0 over that effect's own calls since program start) is
// rendered with, derived from the motion's periods rather than by stepping
// the update rules; of the scroller along the playlist; and the frames of
// the playlist they make.
#pragma once

#include "tests/effects/reference_frames.h"

#include <array>
#include <cstdint>
#include <vector>

// screen1, screen4, screen5: the four positions, and the splash column of
// each effect (screen1's is fixed at 640).
FourLayerState Screen1StateAt(long long n);
FourLayerState Screen4StateAt(long long n);
FourLayerState Screen5StateAt(long long n);
int Screen5TextureColumnAt(long long n);
int Screen5TextureRowAt(long long n);

// screen2 and screen3: the eight window corners.
struct OrbitWindows {
    std::array<int, 8> x, y;
};
OrbitWindows Screen2WindowsAt(long long n);
OrbitWindows Screen3WindowsAt(long long n);
int Screen2LengthAt(long long n);  // the radius the windows of frame n use

// The scroller once the step of frame n of the playlist (counted from
// program start) is done: two pixels a frame, four in screen2's, fed from
// the message in `text` laid out at 32 pixels a character and repeated
// without end. The pixels fed so far; the cursor; and the strip, whose
// column x shows the message column fed 320 - x pixels ago (0 where none
// was yet), through the image table's font1 and TransTable1.
long long ScrollPixelsThrough(long long n);
struct ScrollCursor {
    int textposition;
    int charsubposition;
};
ScrollCursor ScrollCursorAt(long long n);
std::vector<std::uint16_t> StripAt(long long n);

// Frame n of the playlist as the models have it: the reference frame of
// the effect that plays it, at that effect's own frame number, over the
// modelled strip, from the images the image table holds.
Frame ModelledFrame(long long n);
