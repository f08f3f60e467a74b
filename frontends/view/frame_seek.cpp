// The seeking keys' targets, by the playlist's entries.
#include "frontends/view/frame_seek.h"

#include "frontends/player/demo_player.h"

#include "driver/playlist.h"

#include <algorithm>

long long SeekTarget(Seek seek, long long on_screen, int frames_per_second) {
    const PlaylistPosition position = PositionOfFrame(on_screen);
    const long long entry_start = on_screen - position.frame;
    // Adding the length first keeps the remainder from going negative: in a playlist of 5, entry 0
    // gives (0 + 4) % 5 = 4, the last entry.
    const int previous_entry = (position.entry + playlist_length - 1) % playlist_length;
    long long target = on_screen;
    switch (seek) {
    case Seek::next_entry: target = entry_start + playlist[position.entry].frames; break;
    // Measured from the entry's start, so even mid-entry it lands on the previous entry's first
    // frame; in the program's first entry it goes negative and the clamp gives 0.
    case Seek::previous_entry: target = entry_start - playlist[previous_entry].frames; break;
    case Seek::program_start: target = 0; break;
    case Seek::second_back: target = on_screen - frames_per_second; break;
    case Seek::second_on: target = on_screen + frames_per_second; break;
    case Seek::frame_back: target = on_screen - 1; break;
    case Seek::frame_on: target = on_screen + 1; break;
    }
    return std::clamp(target, 0LL, kFurthestFrame);
}
