// The demo as a WebAssembly module for a web page: the engine, a framebuffer
// in the module's memory, and six exported functions with C linkage. The
// module imports nothing and allocates nothing; its only export besides
// these is its `memory`, where the page reads each frame.
//
//   playfield_next_frame()     renders the next frame of the playlist and
//                              returns the byte address of the frame:
//                              320 x 240 RGB565 pixels, 640 bytes a row
//   playfield_restart()        the demo back at program start: the next
//                              frame is frame 0 again
//   playfield_seek(n)          the demo back at program start and skipped,
//                              at once, to frame n (a whole number from 0
//                              to 2^53 - 1): the next frame is frame n,
//                              exactly as if every frame before it had been
//                              played
//   playfield_effect()         the playlist entry (0 to 4, in playlist
//                              order) that rendered the last frame
//   playfield_effect_name(e)   the byte address of entry e's effect name,
//                              NUL-terminated (empty for no entry)
//   playfield_entry_frames(e)  the frames entry e plays in each cycle (0
//                              for no entry)
#include "driver/player.h"
#include "screen/screen.h"
#include "line/line_variants.h"

#include <cstdint>

#define PLAYFIELD_EXPORT(name) __attribute__((export_name(name)))

namespace {

alignas(16) std::uint8_t framebuffer[kFramebufferBytes];
Player player;
int last_entry = 0;
bool primitives_selected = false;

}  // namespace

extern "C" {

PLAYFIELD_EXPORT("playfield_next_frame") const void* playfield_next_frame() {
    if (!primitives_selected) {
        SelectLinePrimitives();
        primitives_selected = true;
    }
    last_entry = player.PlayNext(framebuffer);
    return framebuffer;
}

PLAYFIELD_EXPORT("playfield_restart") void playfield_restart() {
    player.GoTo(0);
    last_entry = 0;
}

// A JavaScript number holds every frame up to kLastFrame exactly.
PLAYFIELD_EXPORT("playfield_seek") void playfield_seek(double frame) {
    player.GoTo(static_cast<FrameNumber>(frame));
    last_entry = 0;
}

PLAYFIELD_EXPORT("playfield_effect") int playfield_effect() { return last_entry; }

PLAYFIELD_EXPORT("playfield_effect_name") const char* playfield_effect_name(int entry) {
    return entry >= 0 && entry < playlist_length ? playlist[entry].effect->name : "";
}

PLAYFIELD_EXPORT("playfield_entry_frames") int playfield_entry_frames(int entry) {
    return entry >= 0 && entry < playlist_length ? playlist[entry].frames : 0;
}
}
