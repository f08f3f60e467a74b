// The five effects. Each call renders one complete frame into the
// framebuffer at the given byte address (the display of driver/screen.h,
// only written, never read), advances the effect's own motion state by one
// frame and returns 0.
#pragma once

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
