// The five effects. Each call renders one complete 320x240 RGB565 frame
// into the framebuffer at the given byte address (stride 640 bytes, only
// written, never read), advances the effect's own motion state by one
// frame and returns 0.
#pragma once

extern "C" {
int screen1(void* framebuffer);
int screen2(void* framebuffer);
int screen3(void* framebuffer);
int screen4(void* framebuffer);
int screen5(void* framebuffer);
}

inline constexpr int kScreenWidth = 320;
inline constexpr int kScreenHeight = 240;
inline constexpr int kScreenStrideBytes = 640;
inline constexpr int kFramebufferBytes = kScreenStrideBytes * kScreenHeight;
