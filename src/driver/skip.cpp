// The skip.
//
// A skip moves each effect's motion on by the frames it plays among the
// skipped ones, the scroller's cursor by their steps, and draws only the
// steps that still show at the end. The cursor's column follows a course
// that depends only on where it stands at the top of the playlist, so once
// it stands there again after a whole cycle, every further cycle passes
// the same number of characters and they are counted, not stepped.
#include "driver/skip.h"

#include "scroller/scroller.h"

namespace {

// The frames at the end of a skip whose scroller steps the strip still
// shows: the fewest last frames whose steps fill all its columns, or all
// the frames if they fill fewer.
FrameNumber ShownFrames(const PlaylistPosition& from, FrameNumber frames) {
    PlaylistPosition at = PlaceOf(EntryStart(from.entry) + from.frame + frames % playlist_cycle_frames).position;
    int columns = 0;
    FrameNumber shown = 0;
    for (; shown < frames && columns < kStripWidth; ++shown) {
        if (at.frame == 0) {
            at.entry = (at.entry + playlist_length - 1) % playlist_length;
            at.frame = playlist[at.entry].frames;
        }
        at.frame -= 1;
        columns += playlist[at.entry].effect->scroll_pixels;
    }
    return shown;
}

// Up to `cycles` whole cycles from the top of the playlist, not drawn.
// Returns the cycles skipped: all of them, or the one stepped if the
// cursor's column did not come back.
FrameNumber SkipCycles(FrameNumber cycles) {
    const std::int32_t column = charsubposition;
    std::int64_t characters = 0;
    for (const PlaylistEntry& entry : playlist)
        characters += SkipScrollSteps(entry.frames, entry.effect->scroll_pixels);
    const FrameNumber skipped = charsubposition == column ? cycles : 1;
    SkipScrollCharacters((skipped - 1) * characters);
    for (const PlaylistEntry& entry : playlist) entry.effect->skip_motion(skipped * entry.frames);
    return skipped;
}

// Frames whose scroller steps are shown (`draw_strip`) or not.
void SkipWithin(PlaylistPosition& position, FrameNumber frames, bool draw_strip) {
    while (frames > 0) {
        if (!draw_strip && position.entry == 0 && position.frame == 0 && frames >= playlist_cycle_frames) {
            frames -= SkipCycles(frames / playlist_cycle_frames) * playlist_cycle_frames;
            continue;
        }
        const int left_in_entry = playlist[position.entry].frames - position.frame;
        const int n = frames < left_in_entry ? static_cast<int>(frames) : left_in_entry;
        const Effect& effect = *playlist[position.entry].effect;
        effect.skip_motion(n);
        if (draw_strip)
            for (int step = 0; step < n; ++step) effect.scroll_step();
        else
            SkipScrollSteps(n, effect.scroll_pixels);
        MoveWithinEntry(position, n);
        frames -= n;
    }
}

}  // namespace

void SkipFrames(PlaylistPosition& position, FrameNumber frames) {
    const FrameNumber shown = ShownFrames(position, frames);
    SkipWithin(position, frames - shown, false);
    SkipWithin(position, shown, true);
}
