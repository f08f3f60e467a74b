// Whether the GP2X's framebuffer reports the demo's display mode: 320x240
// pixels at 16 bits per pixel, RGB565 (red 11/5, green 5/6, blue 0/5),
// 640-byte lines, the visible picture at the start of the device memory.
#pragma once

#include "driver/gp2x_message_line.h"

#include <linux/fb.h>

// True for the demo's mode; otherwise false, with the mode needed appended
// to `complaint`.
bool DisplayModeMatches(const fb_var_screeninfo& variable, const fb_fix_screeninfo& fixed, MessageLine& complaint);
