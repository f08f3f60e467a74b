// Where the viewer's seeking keys take it, from the frame on screen.
#pragma once

enum class Seek {
    next_entry,      // the first frame of the playlist entry after the one on screen
    previous_entry,  // the first frame of the entry before the one on screen
    program_start,   // frame 0
    second_back,
    second_on,
    frame_back,
    frame_on,
};

// The frame `seek` goes to from frame `on_screen`, a second being
// `frames_per_second` frames: never before frame 0 nor past kFurthestFrame.
long long SeekTarget(Seek seek, long long on_screen, int frames_per_second);
