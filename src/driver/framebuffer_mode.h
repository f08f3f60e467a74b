// The one display mode the demo draws in, and the check of a framebuffer
// device's reported mode against it: the size of screen/screen.h at 16
// bits per pixel, RGB565 (red 11/5, green 5/6, blue 0/5), its line length,
// the visible picture at the start of the device memory. Every device
// program checks with this; it allocates nothing and needs no C library.
#pragma once

#include "text/message_line.h"

#include <linux/fb.h>

// True when the device's mode is the demo's; otherwise false, with one
// line (without a newline) appended to `complaint` naming the mode found
// and the mode needed.
bool FramebufferModeMatches(const fb_var_screeninfo& variable, const fb_fix_screeninfo& fixed,
                            MessageLine& complaint);
