// The five effects, each described once by its record in its own file.
// An effect's entry point (screen1 ... screen5) renders one complete frame
// into the framebuffer at the given byte address (the display of
// screen/screen.h, only written, never read), advances the effect's own
// motion state by one frame and returns 0.
#pragma once

#include <cstdint>

extern "C" {
int screen1(void* framebuffer);
int screen2(void* framebuffer);
int screen3(void* framebuffer);
int screen4(void* framebuffer);
int screen5(void* framebuffer);
}

// Everything the demo's top knows of an effect.
struct Effect {
    const char* name;
    int (*render)(void* framebuffer);
    // Puts its motion state back as it is at program load.
    void (*restart)();
    // Moves its motion state on by any number of frames exactly as that
    // many calls would, in a time that does not grow with their number.
    void (*skip_motion)(std::int64_t frames);
    // Each of its frames begins with one step of the scroller, `scroll_step`,
    // `scroll_pixels` pixels wide.
    void (*scroll_step)();
    int scroll_pixels;
};

extern const Effect screen1_effect;
extern const Effect screen2_effect;
extern const Effect screen3_effect;
extern const Effect screen4_effect;
extern const Effect screen5_effect;

// Puts the state every effect shares, the image table and the line
// buffer, back as it is at program load.
void RestartSharedEffectState();
