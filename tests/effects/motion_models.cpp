// The motion closed forms.
#include "tests/effects/motion_models.h"

#include "assets/images.h"
#include "driver/playlist.h"
#include "effects/trig_tables.h"
#include "scroller/scroller.h"

#include <cstring>
#include <string_view>

namespace {

// Each remainder counts the end position too, so n % 641 runs from 0 to 640 and wraps at frame
// 641. ReferenceScene halves these values, which keeps its columns at 320 or less and its rows at
// 240 or less.
FourLayerState Positions(long long n, int splash_column) {
    return {static_cast<int>(n % 641), static_cast<int>(2 * (n % 321)), static_cast<int>(n % 481),
            static_cast<int>(2 * (n % 241)), splash_column};
}

// The orbit corner of a layer at `angle` and distance `len` about (cx, cy).
void Place(OrbitWindows& w, int k, int angle, int len, int cx, int cy) {
    // The shift rounds down, also below zero: a product of -1 gives -1, where a division by 1024
    // would give 0.
    w.x[k] = ((SinIntTable[angle] * len) >> 10) + cx;
    w.y[k] = ((CosIntTable[angle] * len) >> 10) + cy;
}

}  // namespace

FourLayerState Screen1StateAt(long long n) { return Positions(n, 640); }

// Up from 640 by 2 to 960 at frame 160, then 480 frames down to 0 and 480
// back up, each end shown once.
FourLayerState Screen4StateAt(long long n) {
    // The climb needs its own branch: below frame 160 the remainder further down would be
    // negative, and frame 0 would give 960 + 320 = 1280.
    if (n <= 160) return Positions(n, static_cast<int>(640 + 2 * n));
    const int phase = static_cast<int>((n - 160) % 960);
    // Phase 480 gives 0, 481 gives 2 and 959 gives 958, so the next phase, 0, carries on to 960
    // without a repeat.
    return Positions(n, phase <= 480 ? 960 - 2 * phase : 2 * (phase - 480));
}

// As screen4 up to 960, then at 4 columns per frame: 240 frames each way.
FourLayerState Screen5StateAt(long long n) {
    if (n <= 160) return Positions(n, static_cast<int>(640 + 2 * n));
    const int phase = static_cast<int>((n - 160) % 480);
    // Phase 240 gives 0, 241 gives 4 and 479 gives 956, one step short of the 960 that opens the
    // next round.
    return Positions(n, phase <= 240 ? 960 - 4 * phase : 4 * (phase - 240));
}

// Frame 1 jumps to 159, frame 80 reaches 1 and frame 81 is at 159 again, so after frame 0 the
// column is odd.
int Screen5TextureColumnAt(long long n) { return n == 0 ? 0 : static_cast<int>(159 - 2 * ((n - 1) % 80)); }
// The outer remainder turns the 120 of frames 0, 120, 240 into row 0; frame 1 gives 119 and frame
// 119 gives 1.
int Screen5TextureRowAt(long long n) { return static_cast<int>((120 - n % 120) % 120); }

// The radius runs in slots of 21 frames from frame 1: 50, 51 ... 119, 120
// twice, 119 ... 51, then again from 50; frame 0 uses 0.
int Screen2LengthAt(long long n) {
    if (n == 0) return 0;
    // A round is 141 slots of 21 frames, 2961 in all. Frame 750 falls in slot 749 / 21 = 35, which
    // gives radius 85.
    const int slot = static_cast<int>((n - 1) / 21 % 141);
    if (slot <= 69) return 50 + slot;
    if (slot <= 71) return 120;
    // Slot 72 gives 119 and slot 140 gives 51; slot 0 of the next round supplies the 50.
    return 191 - slot;
}

OrbitWindows Screen2WindowsAt(long long n) {
    OrbitWindows w;
    // The windows stand 45 degrees apart. At frame 0 the length is 0, so all eight lie on the
    // centre (159, 119).
    for (int k = 0; k < 8; ++k) Place(w, k, static_cast<int>((n + 45 * k) % 360), Screen2LengthAt(n), 159, 119);
    return w;
}

// The centre turns with the layers and moves out and back over 239 frames;
// the radius follows a sine of the 720-frame focus one frame late.
OrbitWindows Screen3WindowsAt(long long n) {
    const int master_angle = static_cast<int>(n % 360);
    const int m = static_cast<int>(n % 239);
    // Both m = 119 and m = 120 give 119, so the far end is held for two frames; m = 238 gives 1
    // before the wrap to 0.
    const int distance = m <= 119 ? m : 239 - m;
    const int cx = ((SinIntTable[master_angle] * distance) >> 10) + 160;
    const int cy = ((CosIntTable[master_angle] * distance) >> 10) + 119;
    // Frame 0 must be kept out, as (0 - 1) % 720 >> 2 is -1, an index before the table. Later
    // indices run from 0 to 179, each held for four frames: frames 361 to 364 use 90.
    const int radius = n == 0 ? 0 : (SinIntTable[((n - 1) % 720) >> 2] * 15) >> 10;
    OrbitWindows w;
    // Odd windows orbit at half the radius, rounded down: 15 becomes 7.
    for (int k = 0; k < 8; ++k)
        Place(w, k, static_cast<int>((n + 45 * k) % 360), k % 2 == 0 ? radius : radius >> 1, cx, cy);
    return w;
}

namespace {

int PixelsPerFrame(const PlaylistEntry& entry) { return std::string_view(entry.effect->name) == "screen2" ? 4 : 2; }

// The pixels fed by the first `count` frames of a cycle.
long long PixelsOfFirstFrames(long long count) {
    long long pixels = 0;
    for (const PlaylistEntry& entry : playlist) {
        // Once count is used up, the remaining entries add nothing. Frames beyond one cycle are
        // not counted, so ScrollPixelsThrough splits off whole cycles first.
        const long long frames = count < entry.frames ? count : entry.frames;
        pixels += frames * PixelsPerFrame(entry);
        count -= frames;
    }
    return pixels;
}

// The callers take remainders by this length, so the message must not be empty.
long long MessageLength() { return static_cast<long long>(std::strlen(reinterpret_cast<const char*>(text))); }

}  // namespace

long long ScrollPixelsThrough(long long n) {
    // Frame n's own step is included, so frame 0 already has its pixels fed.
    const long long frames = n + 1;
    return frames / playlist_cycle_frames * PixelsOfFirstFrames(playlist_cycle_frames) +
           PixelsOfFirstFrames(frames % playlist_cycle_frames);
}

ScrollCursor ScrollCursorAt(long long n) {
    const long long pixels = ScrollPixelsThrough(n);
    // 70 pixels fed put the cursor 6 pixels into the character at index 2, for a message longer
    // than that.
    return {static_cast<int>(pixels / 32 % MessageLength()), static_cast<int>(pixels % 32)};
}

std::vector<std::uint16_t> StripAt(long long n) {
    const long long pixels = ScrollPixelsThrough(n);
    std::vector<std::uint16_t> strip(kStripWidth * kStripRows, 0);
    for (int x = 0; x < kStripWidth; ++x) {
        // The last strip column shows the newest pixel, number pixels - 1. Columns from before the
        // message began are negative and must be skipped, or text would be indexed before its
        // start.
        const long long column = pixels - kStripWidth + x;
        if (column < 0) continue;
        const int slot = TransTable1[text[column / 32 % MessageLength()]];
        for (int y = 0; y < kStripRows; ++y)
            strip[y * kStripWidth + x] = image_table.font1[y * font1_width + 32 * slot + column % 32];
    }
    return strip;
}

Frame ModelledFrame(long long n) {
    const long long cycles = n / playlist_cycle_frames;
    long long in_cycle = n % playlist_cycle_frames;
    // The entries' frames must add up to playlist_cycle_frames, or the search below could run past
    // the playlist.
    int entry = 0;
    while (in_cycle >= playlist[entry].frames) in_cycle -= playlist[entry++].frames;
    // This assumes an effect has one entry per cycle. With an entry of 1000 frames, its third
    // frame in the second cycle is 1000 + 2 = 1002.
    const long long k = cycles * playlist[entry].frames + in_cycle;
    // The strip takes n, not k, because the scroller runs on across the effects.
    const std::vector<std::uint16_t> strip = StripAt(n);
    const SceneImages rainbow = {image_table.horizontal_rainbow, image_table.vertical_rainbow, image_table.splashes1};
    const SceneImages cubic = {image_table.cubic_horizontal, image_table.cubic_vertical, image_table.splashes1};
    int (*const render)(void*) = playlist[entry].effect->render;
    if (render == screen1) return ReferenceSplashFrame(rainbow, Screen1StateAt(k), strip.data());
    if (render == screen4) return ReferenceSplashFrame(cubic, Screen4StateAt(k), strip.data());
    if (render == screen5)
        return ReferenceSubtractiveFrame(cubic, Screen5StateAt(k), image_table.repeating_texture1,
                                         Screen5TextureColumnAt(k), Screen5TextureRowAt(k), strip.data());
    // Whatever matched no effect above is modelled as screen3.
    const OrbitWindows w = render == screen2 ? Screen2WindowsAt(k) : Screen3WindowsAt(k);
    return ReferenceOrbitFrame(render == screen2 ? image_table.sinus : image_table.niceplace, w.x, w.y, strip.data());
}
