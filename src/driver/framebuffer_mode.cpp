// Comparison of a framebuffer's reported mode with the demo's mode.
#include "driver/framebuffer_mode.h"

#include "screen/screen.h"

namespace {

// The place of one colour in a pixel: its lowest bit and its number of bits. Offset 11 with length
// 5 means bits 11 to 15.
struct Field {
    unsigned offset, length;
};

struct Mode {
    unsigned width, height, bits_per_pixel;
    Field red, green, blue;
    unsigned line_bytes;
    unsigned pan_x, pan_y;
};

// The values are matched to the members of Mode by position, so the two must change together. The
// colours fill the 16 bits without a gap: blue takes bits 0 to 4, green 5 to 10 and red 11 to 15.
constexpr Mode kDemoMode = {
    kScreenWidth, kScreenHeight, 16, {11, 5}, {5, 6}, {0, 5}, kScreenStrideBytes, 0, 0,
};

bool SameField(const Field& a, const Field& b) { return a.offset == b.offset && a.length == b.length; }

// Every member must be equal; no near match is accepted. A display of the right size whose lines
// are padded to a greater length therefore still differs, as does one panned away from 0,0.
bool SameMode(const Mode& a, const Mode& b) {
    return a.width == b.width && a.height == b.height && a.bits_per_pixel == b.bits_per_pixel &&
           SameField(a.red, b.red) && SameField(a.green, b.green) && SameField(a.blue, b.blue) &&
           a.line_bytes == b.line_bytes && a.pan_x == b.pan_x && a.pan_y == b.pan_y;
}

void Describe(MessageLine& line, const Mode& m) {
    line << m.width << "x" << m.height << " at " << m.bits_per_pixel << " bpp (red " << m.red.offset << "/"
         << m.red.length << ", green " << m.green.offset << "/" << m.green.length << ", blue " << m.blue.offset
         << "/" << m.blue.length << "), " << m.line_bytes << "-byte lines";
    // Panning is named only when there is some, so the demo's own mode is described without it.
    if (m.pan_x != 0 || m.pan_y != 0) line << ", panned to " << m.pan_x << "," << m.pan_y;
}

Field FieldOf(const fb_bitfield& field) { return {field.offset, field.length}; }

}  // namespace

// Needs the answers to both queries: the line length comes from `fixed`, everything else from
// `variable`. Both modes are put in the same form first, so that one comparison and one
// description serve for the two.
bool FramebufferModeMatches(const fb_var_screeninfo& variable, const fb_fix_screeninfo& fixed,
                            MessageLine& complaint) {
    const Mode found = {
        variable.xres,          variable.yres,       variable.bits_per_pixel, FieldOf(variable.red),
        FieldOf(variable.green), FieldOf(variable.blue), fixed.line_length,    variable.xoffset,
        variable.yoffset,
    };
    if (SameMode(found, kDemoMode)) return true;
    complaint << "the display is in mode ";
    Describe(complaint, found);
    complaint << "; the demo needs ";
    Describe(complaint, kDemoMode);
    return false;
}
