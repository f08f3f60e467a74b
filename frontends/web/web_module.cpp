// The demo as a WebAssembly module for a web page: the player
// (driver/player.h), a framebuffer and the frame widened to the canvas's
// RGBA in the module's memory, and functions with C linkage that answer
// everything the page asks of the playlist, so that the page keeps no
// playlist arithmetic of its own. The module imports nothing and
// allocates nothing; its only export besides these is its `memory`, where
// the page reads each frame. A frame number crosses as a JavaScript number
// (a double), which holds every frame up to the last exactly; one given in
// is taken at 0 if below 0 or not a number, at the last frame if past it,
// and whole (a fraction dropped).
//
// Playing
//   playfield_next_frame()          plays the next frame and returns the
//                                   byte address of the frame: 320 x 240
//                                   RGB565 pixels, 640 bytes a row; only
//                                   while playfield_has_next_frame()
//   playfield_has_next_frame()      1 until the last frame has been played
//   playfield_shown_frame()         the number of the last frame played (0
//                                   before any)
//   playfield_effect()              the playlist entry that played it
//                                   (after a seek, the next frame's entry)
//   playfield_rgba()                the last frame played, widened to RGBA
//                                   (bytes R, G, B, 255 a pixel, 1280 bytes
//                                   a row): its byte address
//   playfield_seek(n)               the demo back at program start and
//                                   moved on, at once, to frame n: the next
//                                   frame played is frame n, exactly as if
//                                   every frame before it had been played
//   playfield_restart()             playfield_seek(0)
// Numbers
//   playfield_frames_per_second()   the rate the demo plays at, 60
//   playfield_last_frame()          the furthest frame played or gone to,
//                                   2^53 - 1
// The playlist
//   playfield_entry_count()         its entries, numbered from 0
//   playfield_effect_name(e)        entry e's effect name, NUL-terminated
//                                   (empty for no entry): its address
//   playfield_entry_frames(e)       the frames entry e plays in each cycle
//                                   (0 for no entry)
//   playfield_entry_start(e)        the frames of a cycle before entry e
// Where frame n lies
//   playfield_place_entry(n)        the entry that plays it
//   playfield_place_frame(n)        the frames of that entry before it
//   playfield_place_entry_start(n)  the frame that entry begins on there
//   playfield_place_cycle_start(n)  the first frame of its cycle
//   playfield_frame_in_cycle(n, e, f)  frame f of entry e (at most its
//                                   last) in the cycle of frame n, at most
//                                   the last frame
// Seeking
//   playfield_seek_count()          the seeks, numbered from 0
//   playfield_seek_name(s)          seek s's name (next_entry,
//                                   previous_entry, program_start,
//                                   second_on, second_back, frame_on,
//                                   frame_back), NUL-terminated: its address
//   playfield_seek_target(s, n, fps)  the frame seek s goes to from frame
//                                   n, a second being fps frames (0 if
//                                   fewer), never past the last frame
//   playfield_seeks_while_paused(s) 1 where seek s acts only while paused
#include "any_display/frame_widening.h"
#include "driver/paced_play.h"
#include "driver/player.h"
#include "line/line_variants.h"
#include "screen/screen.h"

#include <cstdint>

#define PLAYFIELD_EXPORT(name) __attribute__((export_name(name)))

namespace {

constexpr int kFramesPerSecond = 60;

// The canvas's ImageData: bytes R, G, B, A, opaque.
constexpr PixelFormat kCanvasFormat = {32, {0, 8}, {8, 8}, {16, 8}, false, {24, 8}};
constexpr int kRgbaBytes = kScreenWidth * kScreenHeight * 4;

struct NamedSeek {
    Seek seek;
    const char* name;
};
constexpr NamedSeek kSeeks[] = {
    {Seek::next_entry, "next_entry"}, {Seek::previous_entry, "previous_entry"}, {Seek::program_start, "program_start"},
    {Seek::second_on, "second_on"},   {Seek::second_back, "second_back"},       {Seek::frame_on, "frame_on"},
    {Seek::frame_back, "frame_back"},
};
constexpr int kSeekCount = sizeof kSeeks / sizeof kSeeks[0];

alignas(16) std::uint8_t framebuffer[kFramebufferBytes];
alignas(16) std::uint8_t rgba[kRgbaBytes];
Player player;
int last_entry = 0;
bool primitives_selected = false;

FrameNumber FrameGiven(double frame) {
    if (!(frame >= 0)) return 0;
    if (frame >= static_cast<double>(kLastFrame)) return kLastFrame;
    return static_cast<FrameNumber>(frame);
}

// Made in place at its first use: the module runs no constructor at load.
FrameWidening& CanvasWidening() {
    static FrameWidening widening(kCanvasFormat, 1);
    return widening;
}

bool IsEntry(int entry) { return entry >= 0 && entry < playlist_length; }
bool IsSeek(int seek) { return seek >= 0 && seek < kSeekCount; }

}  // namespace

extern "C" {

PLAYFIELD_EXPORT("playfield_next_frame") const void* playfield_next_frame() {
    if (!primitives_selected) {
        SelectLinePrimitives();
        primitives_selected = true;
    }
    if (player.has_next_frame()) last_entry = player.PlayNext(framebuffer);
    return framebuffer;
}

PLAYFIELD_EXPORT("playfield_has_next_frame") int playfield_has_next_frame() { return player.has_next_frame(); }

PLAYFIELD_EXPORT("playfield_shown_frame") double playfield_shown_frame() {
    return static_cast<double>(player.shown_frame());
}

PLAYFIELD_EXPORT("playfield_effect") int playfield_effect() { return last_entry; }

PLAYFIELD_EXPORT("playfield_rgba") const void* playfield_rgba() {
    CanvasWidening().Draw(reinterpret_cast<const std::uint16_t*>(framebuffer), rgba, kScreenWidth * 4);
    return rgba;
}

PLAYFIELD_EXPORT("playfield_seek") void playfield_seek(double frame) {
    player.GoTo(FrameGiven(frame));
    last_entry = player.next_position().entry;
}

PLAYFIELD_EXPORT("playfield_restart") void playfield_restart() { playfield_seek(0); }

PLAYFIELD_EXPORT("playfield_frames_per_second") int playfield_frames_per_second() { return kFramesPerSecond; }

PLAYFIELD_EXPORT("playfield_last_frame") double playfield_last_frame() { return static_cast<double>(kLastFrame); }

PLAYFIELD_EXPORT("playfield_entry_count") int playfield_entry_count() { return playlist_length; }

PLAYFIELD_EXPORT("playfield_effect_name") const char* playfield_effect_name(int entry) {
    return IsEntry(entry) ? playlist[entry].effect->name : "";
}

PLAYFIELD_EXPORT("playfield_entry_frames") int playfield_entry_frames(int entry) {
    return IsEntry(entry) ? playlist[entry].frames : 0;
}

PLAYFIELD_EXPORT("playfield_entry_start") int playfield_entry_start(int entry) {
    return IsEntry(entry) ? EntryStart(entry) : 0;
}

PLAYFIELD_EXPORT("playfield_place_entry") int playfield_place_entry(double frame) {
    return PlaceOf(FrameGiven(frame)).position.entry;
}

PLAYFIELD_EXPORT("playfield_place_frame") int playfield_place_frame(double frame) {
    return PlaceOf(FrameGiven(frame)).position.frame;
}

PLAYFIELD_EXPORT("playfield_place_entry_start") double playfield_place_entry_start(double frame) {
    return static_cast<double>(PlaceOf(FrameGiven(frame)).entry_start());
}

PLAYFIELD_EXPORT("playfield_place_cycle_start") double playfield_place_cycle_start(double frame) {
    return static_cast<double>(PlaceOf(FrameGiven(frame)).cycle_start);
}

PLAYFIELD_EXPORT("playfield_frame_in_cycle") double playfield_frame_in_cycle(double of, int entry, int frame) {
    if (!IsEntry(entry)) return playfield_place_cycle_start(of);
    const int within = frame < 0 ? 0 : frame < playlist[entry].frames ? frame : playlist[entry].frames - 1;
    const FrameNumber target = PlaceOf(FrameGiven(of)).cycle_start + EntryStart(entry) + within;
    return static_cast<double>(target < kLastFrame ? target : kLastFrame);
}

PLAYFIELD_EXPORT("playfield_seek_count") int playfield_seek_count() { return kSeekCount; }

PLAYFIELD_EXPORT("playfield_seek_name") const char* playfield_seek_name(int seek) {
    return IsSeek(seek) ? kSeeks[seek].name : "";
}

PLAYFIELD_EXPORT("playfield_seek_target") double playfield_seek_target(int seek, double from, int frames_per_second) {
    const FrameNumber shown = FrameGiven(from);
    const int second = frames_per_second > 0 ? frames_per_second : 0;
    return static_cast<double>(IsSeek(seek) ? SeekTarget(kSeeks[seek].seek, shown, second) : shown);
}

PLAYFIELD_EXPORT("playfield_seeks_while_paused") int playfield_seeks_while_paused(int seek) {
    return IsSeek(seek) && SeeksOnlyWhilePaused(kSeeks[seek].seek);
}
}
