// The frame step, where a frame lies, and the engine's return to program
// start.
#include "driver/playlist.h"

#include "scroller/scroller.h"

void PlayNextFrame(PlaylistPosition& position, void* framebuffer) {
    playlist[position.entry].effect->render(framebuffer);
    MoveWithinEntry(position, 1);
}

void MoveWithinEntry(PlaylistPosition& position, int frames) {
    position.frame += frames;
    if (position.frame < playlist[position.entry].frames) return;
    position.frame = 0;
    position.entry = (position.entry + 1) % playlist_length;
}

FramePlace PlaceOf(FrameNumber frame) {
    FramePlace place = {frame - frame % playlist_cycle_frames, {}};
    int in_cycle = static_cast<int>(frame % playlist_cycle_frames);
    while (in_cycle >= playlist[place.position.entry].frames) {
        in_cycle -= playlist[place.position.entry].frames;
        place.position.entry += 1;
    }
    place.position.frame = in_cycle;
    return place;
}

void RestartDemo() {
    for (const PlaylistEntry& entry : playlist) entry.effect->restart();
    RestartSharedEffectState();
    RestartScroller();
}
