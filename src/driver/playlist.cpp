// The playlist: screen1, screen4, screen5, screen2, screen3 for 1000, 1000,
// 2500, 750 and 2000 frames, then again from the top, forever. Nothing
// happens between two frames and no effect is ever reset.
#include "driver/playlist.h"

#include "effects/effects.h"

const PlaylistEntry playlist[] = {
    {"screen1", screen1, 1000}, {"screen4", screen4, 1000}, {"screen5", screen5, 2500},
    {"screen2", screen2, 750},  {"screen3", screen3, 2000},
};
const int playlist_length = sizeof playlist / sizeof playlist[0];
const int playlist_cycle_frames = 7250;

void PlayNextFrame(PlaylistPosition& position, void* framebuffer) {
    playlist[position.entry].render(framebuffer);
    position.frame += 1;
    if (position.frame < playlist[position.entry].frames) return;
    position.frame = 0;
    position.entry = (position.entry + 1) % playlist_length;
}

int PlaylistEntryOfFrame(long long frame_number) {
    long long in_cycle = frame_number % playlist_cycle_frames;
    for (int entry = 0;; ++entry) {
        if (in_cycle < playlist[entry].frames) return entry;
        in_cycle -= playlist[entry].frames;
    }
}
