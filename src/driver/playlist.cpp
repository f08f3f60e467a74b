// The frame step, the skip and the engine's return to program start.
//
// A skip moves each effect's motion on by the frames it plays among the
// skipped ones, the scroller's cursor by their steps, and draws only the
// steps that still show at the end. The cursor's column follows a course
// that depends only on where it stands at the top of the playlist, so once
// it stands there again after a whole cycle, every further cycle passes
// the same number of characters and they are counted, not stepped.
#include "driver/playlist.h"

#include "scroller/scroller.h"

namespace {

// The frames of a cycle before entry `entry`.
int EntryStart(int entry) {
    int frames = 0;
    for (int e = 0; e < entry; ++e) frames += playlist[e].frames;
    return frames;
}

// `frames` frames on within the entry playing, at most to its end.
void MoveWithinEntry(PlaylistPosition& position, int frames) {
    position.frame += frames;
    if (position.frame < playlist[position.entry].frames) return;
    position.frame = 0;
    position.entry = (position.entry + 1) % playlist_length;
}

// The frames at the end of a skip whose scroller steps the strip still
// shows: the fewest last frames whose steps fill all its columns, or all
// the frames if they fill fewer.
std::int64_t ShownFrames(const PlaylistPosition& from, std::int64_t frames) {
    PlaylistPosition at = PositionOfFrame(EntryStart(from.entry) + from.frame + frames % playlist_cycle_frames);
    int columns = 0;
    std::int64_t shown = 0;
    for (; shown < frames && columns < kStripWidth; ++shown) {
        if (at.frame == 0) {
            at.entry = (at.entry + playlist_length - 1) % playlist_length;
            at.frame = playlist[at.entry].frames;
        }
        at.frame -= 1;
        columns += SkipOf(playlist[at.entry].render).scroll_pixels;
    }
    return shown;
}

// Up to `cycles` whole cycles from the top of the playlist, not drawn.
// Returns the cycles skipped: all of them, or the one stepped if the
// cursor's column did not come back.
std::int64_t SkipCycles(std::int64_t cycles) {
    const std::int32_t column = charsubposition;
    std::int64_t characters = 0;
    for (const PlaylistEntry& entry : playlist)
        characters += SkipScrollSteps(entry.frames, SkipOf(entry.render).scroll_pixels);
    const std::int64_t skipped = charsubposition == column ? cycles : 1;
    SkipScrollCharacters((skipped - 1) * characters);
    for (const PlaylistEntry& entry : playlist) SkipOf(entry.render).skip_motion(skipped * entry.frames);
    return skipped;
}

// Frames whose scroller steps are shown (`draw_strip`) or not.
void SkipWithin(PlaylistPosition& position, std::int64_t frames, bool draw_strip) {
    while (frames > 0) {
        if (!draw_strip && position.entry == 0 && position.frame == 0 && frames >= playlist_cycle_frames) {
            frames -= SkipCycles(frames / playlist_cycle_frames) * playlist_cycle_frames;
            continue;
        }
        const int left_in_entry = playlist[position.entry].frames - position.frame;
        const int n = frames < left_in_entry ? static_cast<int>(frames) : left_in_entry;
        const EffectSkip& skip = SkipOf(playlist[position.entry].render);
        skip.skip_motion(n);
        if (draw_strip)
            for (int step = 0; step < n; ++step) skip.scroll_step();
        else
            SkipScrollSteps(n, skip.scroll_pixels);
        MoveWithinEntry(position, n);
        frames -= n;
    }
}

}  // namespace

void PlayNextFrame(PlaylistPosition& position, void* framebuffer) {
    playlist[position.entry].render(framebuffer);
    MoveWithinEntry(position, 1);
}

void SkipFrames(PlaylistPosition& position, std::int64_t frames) {
    const std::int64_t shown = ShownFrames(position, frames);
    SkipWithin(position, frames - shown, false);
    SkipWithin(position, shown, true);
}

PlaylistPosition PositionOfFrame(std::int64_t frame) {
    PlaylistPosition position;
    int in_cycle = static_cast<int>(frame % playlist_cycle_frames);
    while (in_cycle >= playlist[position.entry].frames) {
        in_cycle -= playlist[position.entry].frames;
        position.entry += 1;
    }
    position.frame = in_cycle;
    return position;
}

void RestartDemo() {
    RestartEffects();
    RestartScroller();
}
