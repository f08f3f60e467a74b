// The playlist: which effect renders which frame, and the one step that
// every program (the device drivers, the renderer, the front-ends) takes
// per frame.
#pragma once

#include "effects/effects.h"

#include <cstdint>

struct PlaylistEntry {
    const char* effect_name;
    int (*render)(void* framebuffer);
    int frames;  // consecutive frames per cycle
};

// screen1, screen4, screen5, screen2, screen3, then again from the top,
// forever. Nothing happens between two frames and no effect is reset.
inline constexpr PlaylistEntry playlist[] = {
    {"screen1", screen1, 1000}, {"screen4", screen4, 1000}, {"screen5", screen5, 2500},
    {"screen2", screen2, 750},  {"screen3", screen3, 2000},
};
inline constexpr int playlist_length = sizeof playlist / sizeof playlist[0];
// Frames in one pass of the whole list.
inline constexpr int playlist_cycle_frames = [] {
    int frames = 0;
    for (const PlaylistEntry& entry : playlist) frames += entry.frames;
    return frames;
}();

// Where a program stands in the playlist: the entry playing and the frames
// it has rendered so far (the driver's frame counter).
struct PlaylistPosition {
    int entry = 0;
    int frame = 0;
};

// Renders the frame at `position` into the framebuffer and advances it.
void PlayNextFrame(PlaylistPosition& position, void* framebuffer);

// Moves the demo on by `frames` frames (0 to 2^53) without drawing them,
// to exactly the state that playing them would leave: every effect's
// motion, the scroller's cursor and strip, and `position`. The motion and
// the cursor move on by their periods, in a time that does not grow with
// `frames`; the strip is drawn only by the last steps, whose columns it
// still shows (at most one strip's width of them).
void SkipFrames(PlaylistPosition& position, std::int64_t frames);

// Where frame `frame` (counted from 0 at program start) stands in the
// playlist.
PlaylistPosition PositionOfFrame(std::int64_t frame);

// Puts the whole engine back at program start: every effect's motion, the
// scroller's strip and cursor, the image table and the line buffers. A
// program then plays from a fresh PlaylistPosition as from program load.
void RestartDemo();
