// playfield-profile.gpe: the GP2X program's frames for the device model
// (tools/device-model), in the profiling programs' protocol
// (profile.h). Plays the playlist from program start exactly as
// playfield.gpe plays it into the framebuffer, and measures the first K
// frames of every playlist entry in the first pass of the playlist and in
// the second, K at most the length of the shortest entry. A window's NAME
// is its effect's.
#include "driver/player.h"
#include "tools/device-model/gp2x/profile.h"

namespace {

constexpr int kPasses = 2;

Player player;

void PlayFrame(void* framebuffer) { player.PlayNext(framebuffer); }

long ShortestEntry() {
    long shortest = playlist[0].frames;
    for (int entry = 1; entry < playlist_length; ++entry)
        if (playlist[entry].frames < shortest) shortest = playlist[entry].frames;
    return shortest;
}

// Announces the windows and returns the frame after the last of them.
long AnnounceWindows(long count) {
    long end = 0;
    for (int pass = 1; pass <= kPasses; ++pass) {
        long first = (pass - 1) * static_cast<long>(playlist_cycle_frames);
        for (int entry = 0; entry < playlist_length; ++entry) {
            AnnounceProfileWindow(playlist[entry].effect->name, pass, first, count);
            end = first + count;
            first += playlist[entry].frames;
        }
    }
    return end;
}

}  // namespace

int main(int argc, char** argv, char**) {
    const long count = ProfileFrameCount(argc, argv, "playfield-profile.gpe", ShortestEntry());
    const long end = AnnounceWindows(count);
    for (long n = 0; n < end; ++n) ProfileFrame(PlayFrame, player.next_position().frame < count);
    EndProfile();
}
