// The playlist: which effect renders which frame, and the one step that
// every program (the device drivers, the renderer, the front-ends) takes
// per frame.
#pragma once

#include "driver/frame_number.h"
#include "effects/effects.h"

struct PlaylistEntry {
    const Effect* effect;
    int frames;  // consecutive frames per cycle
};

// screen1, screen4, screen5, screen2, screen3, then again from the top,
// forever. Nothing happens between two frames and no effect is reset.
inline constexpr PlaylistEntry playlist[] = {
    {&screen1_effect, 1000}, {&screen4_effect, 1000}, {&screen5_effect, 2500},
    {&screen2_effect, 750},  {&screen3_effect, 2000},
};
inline constexpr int playlist_length = sizeof playlist / sizeof playlist[0];
// Frames in one pass of the whole list.
inline constexpr int playlist_cycle_frames = [] {
    int frames = 0;
    for (const PlaylistEntry& entry : playlist) frames += entry.frames;
    return frames;
}();

// The frames of a cycle before entry `entry`.
constexpr int EntryStart(int entry) {
    int frames = 0;
    for (int e = 0; e < entry; ++e) frames += playlist[e].frames;
    return frames;
}

// Where a program stands in the playlist: the entry playing and the frames
// it has rendered so far (the driver's frame counter).
struct PlaylistPosition {
    int entry = 0;
    int frame = 0;
};

// Where frame `frame` lies: the first frame of its cycle, and the entry
// that plays it with the frames played of that entry before it.
struct FramePlace {
    FrameNumber cycle_start;
    PlaylistPosition position;
    // The frame that entry begins on, in that cycle.
    FrameNumber entry_start() const { return cycle_start + EntryStart(position.entry); }
};
FramePlace PlaceOf(FrameNumber frame);

// Renders the frame at `position` into the framebuffer and advances it.
void PlayNextFrame(PlaylistPosition& position, void* framebuffer);

// Moves `position` on by `frames` frames within the entry playing, at most
// to its end, where it turns to the next entry.
void MoveWithinEntry(PlaylistPosition& position, int frames);

// Puts the whole engine back at program start: every effect's motion, the
// scroller's strip and cursor, the image table and the line buffers. A
// program then plays from a fresh PlaylistPosition as from program load.
void RestartDemo();
