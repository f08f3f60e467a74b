// Comparison of a framebuffer's reported mode with the demo's mode.
#include "driver/framebuffer_mode.h"

#include "effects/effects.h"

#include <cstdio>

namespace {

struct Mode {
    unsigned width, height, bits_per_pixel;
    fb_bitfield red, green, blue;
    unsigned line_bytes;
    unsigned pan_x, pan_y;
};

constexpr Mode kDemoMode = {
    kScreenWidth, kScreenHeight, 16, {11, 5, 0}, {5, 6, 0}, {0, 5, 0}, kScreenStrideBytes, 0, 0,
};

bool SameField(const fb_bitfield& a, const fb_bitfield& b) {
    return a.offset == b.offset && a.length == b.length;
}

bool SameMode(const Mode& a, const Mode& b) {
    return a.width == b.width && a.height == b.height && a.bits_per_pixel == b.bits_per_pixel &&
           SameField(a.red, b.red) && SameField(a.green, b.green) && SameField(a.blue, b.blue) &&
           a.line_bytes == b.line_bytes && a.pan_x == b.pan_x && a.pan_y == b.pan_y;
}

std::string Describe(const Mode& m) {
    char text[160];
    std::snprintf(text, sizeof text, "%ux%u at %u bpp (red %u/%u, green %u/%u, blue %u/%u), %u-byte lines",
                  m.width, m.height, m.bits_per_pixel, m.red.offset, m.red.length, m.green.offset,
                  m.green.length, m.blue.offset, m.blue.length, m.line_bytes);
    std::string description = text;
    if (m.pan_x != 0 || m.pan_y != 0) {
        std::snprintf(text, sizeof text, ", panned to %u,%u", m.pan_x, m.pan_y);
        description += text;
    }
    return description;
}

}  // namespace

std::string FramebufferModeMismatch(const fb_var_screeninfo& variable, const fb_fix_screeninfo& fixed) {
    const Mode found = {
        variable.xres, variable.yres, variable.bits_per_pixel, variable.red, variable.green,
        variable.blue, fixed.line_length, variable.xoffset, variable.yoffset,
    };
    if (SameMode(found, kDemoMode)) return {};
    return "the display is in mode " + Describe(found) + "; the demo needs " + Describe(kDemoMode);
}
