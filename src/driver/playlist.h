// The playlist: which effect renders which frame, and the one step that
// every program (the device driver, the renderer, the front-ends) takes per
// frame.
#pragma once

struct PlaylistEntry {
    const char* effect_name;
    int (*render)(void* framebuffer);
    int frames;  // consecutive frames per cycle
};

extern const PlaylistEntry playlist[];
extern const int playlist_length;
extern const int playlist_cycle_frames;  // frames in one pass of the whole list

// Where a program stands in the playlist: the entry playing and the frames
// it has rendered so far (the driver's frame counter).
struct PlaylistPosition {
    int entry = 0;
    int frame = 0;
};

// Renders the frame at `position` into the framebuffer and advances it.
void PlayNextFrame(PlaylistPosition& position, void* framebuffer);

// The entry that renders frame n, counted from 0 at program start.
int PlaylistEntryOfFrame(long long frame_number);
