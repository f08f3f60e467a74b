// The demo's frames as the tests expect to see them: rendered in this
// process through the same engine the viewer runs, from program-start
// state, and compared with what a screenshot shows.
#pragma once

#include "tests/view/x_display.h"

#include "screen/screen.h"

#include <cstdint>
#include <optional>
#include <vector>

using Frame = std::vector<std::uint16_t>;  // 320x240 RGB565, row-major

// Frame n of the demo, counted from 0 at program start, skipped to unless
// it is the next; every frame rendered is kept.
const Frame& DemoFrame(long long n);

// The index of the first of frames 0..count-1 equal to `frame`, if any.
std::optional<int> FindDemoFrame(const Frame& frame, int count);

// The 320x240 picture shown at `scale` with its top-left corner at
// (left, top) of the screenshot, read back to RGB565 by dropping the low
// bits of each 8-bit channel. std::nullopt unless every scale x scale block
// is one colour and the picture lies inside the screenshot.
std::optional<Frame> ScaledDown(const RgbShot& shot, int scale, int left, int top);

// Whether every pixel of the screenshot outside the given rectangle is
// black.
bool BlackOutside(const RgbShot& shot, int left, int top, int width, int height);
