// The five effects. Each call renders one complete frame into the
// framebuffer at the given byte address (the display of screen/screen.h,
// only written, never read), advances the effect's own motion state by one
// frame and returns 0.
#pragma once

#include <cstdint>

extern "C" {
int screen1(void* framebuffer);
int screen2(void* framebuffer);
int screen3(void* framebuffer);
int screen4(void* framebuffer);
int screen5(void* framebuffer);
}

// Puts every effect's motion state, the image table and the shared line
// buffers back as they are at program load.
void RestartEffects();

// What an effect's frames do besides their pixels, for moving it on
// without drawing them. `skip_motion` moves its motion state on by any
// number of frames exactly as that many calls would, in a time that does
// not grow with their number. Each of its frames begins with one step of
// the scroller, `scroll_step`, `scroll_pixels` pixels wide.
struct EffectSkip {
    void (*skip_motion)(std::int64_t frames);
    void (*scroll_step)();
    int scroll_pixels;
};

// The skip of the effect that `render` (screen1 ... screen5) is.
const EffectSkip& SkipOf(int (*render)(void* framebuffer));
