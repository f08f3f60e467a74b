// The player every program that numbers its frames plays the demo with:
// the next frame, a frame to go to, the seeking keys' targets. It keeps
// the frame number of the engine's state, which is global, so a process
// holds one player. It allocates nothing and needs no C library; the
// caller selects the line primitives once before the first frame
// (line/line_variants.h).
#pragma once

#include "driver/frame_number.h"
#include "driver/playlist.h"

// Where the seeking keys go, from the frame shown.
enum class Seek {
    next_entry,      // the first frame of the playlist entry after the one shown
    previous_entry,  // the first frame of the entry before the one shown
    program_start,   // frame 0
    second_back,
    second_on,
    frame_back,
    frame_on,
};

// The frame `seek` goes to from frame `shown`, a second being
// `frames_per_second` frames: never before frame 0 nor past kLastFrame, and
// never back for a seek on, nor on for a seek back.
FrameNumber SeekTarget(Seek seek, FrameNumber shown, int frames_per_second);

class Player {
public:
    // Renders frame next_frame() into `framebuffer` and returns the
    // playlist entry that played it. Only while has_next_frame().
    int PlayNext(void* framebuffer);

    // Puts the engine back at program start and moves it on to `frame`
    // (clamped to 0 ... kLastFrame) at once: the next frame played is that
    // frame, exactly as if every frame before it had been played.
    void GoTo(FrameNumber frame);
    // Goes where `seek` goes from the frame shown (frame 0 before any).
    void GoTo(Seek seek, int frames_per_second) { GoTo(SeekTarget(seek, shown_frame(), frames_per_second)); }

    FrameNumber next_frame() const { return next_frame_; }
    // Where the next frame stands in the playlist, as PlaceOf(next_frame())
    // says, without its arithmetic.
    const PlaylistPosition& next_position() const { return position_; }
    // The last frame played, or 0 before any.
    FrameNumber shown_frame() const { return next_frame_ > 0 ? next_frame_ - 1 : 0; }
    // False once kLastFrame has been played.
    bool has_next_frame() const { return next_frame_ <= kLastFrame; }

private:
    PlaylistPosition position_;
    FrameNumber next_frame_ = 0;
};
