// Closed forms of every effect's motion: the state an effect's frame n
// (counted from 0 over that effect's own calls since program start) is
// rendered with, derived from the motion's periods rather than by stepping
// the update rules.
#pragma once

#include "tests/engine/reference_frames.h"

#include <array>

// screen1, screen4, screen5: the four positions, and the splash column of
// each effect (screen1's is fixed at 640).
FourLayerState Screen1StateAt(int n);
FourLayerState Screen4StateAt(int n);
FourLayerState Screen5StateAt(int n);
int Screen5TextureColumnAt(int n);
int Screen5TextureRowAt(int n);

// screen2 and screen3: the eight window corners.
struct OrbitWindows {
    std::array<int, 8> x, y;
};
OrbitWindows Screen2WindowsAt(int n);
OrbitWindows Screen3WindowsAt(int n);
int Screen2LengthAt(int n);  // the radius the windows of frame n use
