// The display modes the demo can be drawn in, from what a Linux
// framebuffer reports, and the one mode the demo's own programs draw in: every packed-pixel true-colour or direct-colour
// mode of 16, 24 or 32 bits per pixel, with its channels where the
// variable screen information puts them, its line length from the fixed
// information and its visible area, of at least the demo's 320x240, at
// xoffset/yoffset of the virtual area. It allocates nothing and needs no C
// library.
#pragma once

#include "screen/pixel_format.h"
#include "text/message_line.h"

#include <linux/fb.h>

struct DisplayMode {
    PixelFormat format;
    unsigned width = 0, height = 0;  // the visible area
    unsigned line_bytes = 0;
    unsigned x_offset = 0, y_offset = 0;  // where the visible area lies in the virtual area
    unsigned virtual_height = 0;
    unsigned memory_bytes = 0;
    unsigned y_pan_step = 0;  // 0: the driver does not pan vertically
};

// True when the demo can be drawn in the mode reported, with `mode` filled
// in; otherwise false, with one line (without a newline) appended to
// `reason` naming what was found.
bool ReadDisplayMode(const fb_var_screeninfo& variable, const fb_fix_screeninfo& fixed, DisplayMode& mode,
                     MessageLine& reason);

// The format's name as the channels lie from the top bit down, each
// letter's width after the letters, X for bits of no channel: RGB565,
// XRGB8888, XBGR2101010, RGB888.
void AppendPixelFormatName(MessageLine& line, const PixelFormat& format);

// The check every device program that draws the demo's own mode makes: the
// size of screen/screen.h in the demo's pixel format, its line length, the
// visible picture at the start of the device memory. True when the
// device's mode is the demo's; otherwise false, with one line (without a
// newline) appended to `complaint` naming the mode found and the mode
// needed.
bool FramebufferModeMatches(const fb_var_screeninfo& variable, const fb_fix_screeninfo& fixed,
                            MessageLine& complaint);
