// Whether the GP2X's framebuffer reports the demo's display mode: 320x240
// pixels at 16 bits per pixel, RGB565 (red 11/5, green 5/6, blue 0/5),
// 640-byte lines, the visible picture at the start of the device memory.
#pragma once

#include <linux/fb.h>

// Null when the mode is the demo's; otherwise what is wrong, as one line
// without a newline.
const char* DisplayModeProblem(const fb_var_screeninfo& variable, const fb_fix_screeninfo& fixed);
