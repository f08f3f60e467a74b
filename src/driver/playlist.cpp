// The frame step and the engine's return to program start.
#include "driver/playlist.h"

#include "scroller/scroller.h"

void PlayNextFrame(PlaylistPosition& position, void* framebuffer) {
    playlist[position.entry].render(framebuffer);
    position.frame += 1;
    if (position.frame < playlist[position.entry].frames) return;
    position.frame = 0;
    position.entry = (position.entry + 1) % playlist_length;
}

void RestartDemo() {
    RestartEffects();
    RestartScroller();
}
