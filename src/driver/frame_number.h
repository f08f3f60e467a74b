// The demo's frame number, counted from 0 at program start, in the engine's
// own type, and the furthest frame any program plays or goes to.
#pragma once

using FrameNumber = long long;
static_assert(sizeof(FrameNumber) == 8);

// 2^53 - 1: every frame up to it is a whole number a JavaScript number
// holds exactly, so the page, the viewer and the renderer take the same
// range. At 60 frames a second it is 4.7 million years in.
inline constexpr FrameNumber kLastFrame = (FrameNumber{1} << 53) - 1;
