// The one display mode the demo draws in, and the check of a framebuffer
// device's reported mode against it: 320x240 pixels at 16 bits per pixel,
// RGB565 (red 11/5, green 5/6, blue 0/5), 640-byte lines, the visible
// picture at the start of the device memory.
#pragma once

#include <linux/fb.h>

#include <string>

// Empty when the device's mode is the demo's; otherwise one line (without
// a newline) naming the mode found and the mode needed.
std::string FramebufferModeMismatch(const fb_var_screeninfo& variable, const fb_fix_screeninfo& fixed);
