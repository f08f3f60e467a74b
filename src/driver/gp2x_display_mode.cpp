// The display-mode check of the GP2X program.
#include "driver/gp2x_display_mode.h"

#include "effects/effects.h"

namespace {

// Compares the reported display settings, value by value, with the one layout the demo draws in.
// Size, depth, colour positions, line length and panning must all match exactly; a single
// difference appends the needed mode to the complaint and returns false.
constexpr unsigned kBitsPerPixel = 16;
constexpr fb_bitfield kRed = {11, 5, 0};
constexpr fb_bitfield kGreen = {5, 6, 0};
constexpr fb_bitfield kBlue = {0, 5, 0};

// The third member of the bitfields, zero in the constants above, is not compared.
bool SameField(const fb_bitfield& a, const fb_bitfield& b) { return a.offset == b.offset && a.length == b.length; }

}  // namespace

bool DisplayModeMatches(const fb_var_screeninfo& variable, const fb_fix_screeninfo& fixed, MessageLine& complaint) {
    if (variable.xres == kScreenWidth && variable.yres == kScreenHeight && variable.bits_per_pixel == kBitsPerPixel &&
        SameField(variable.red, kRed) && SameField(variable.green, kGreen) && SameField(variable.blue, kBlue) &&
        fixed.line_length == kScreenStrideBytes && variable.xoffset == 0 && variable.yoffset == 0)
        return true;
    // Names only the mode needed, not the one found.
    complaint << "the display is not in the demo's mode, " << static_cast<unsigned long>(kScreenWidth) << "x"
              << static_cast<unsigned long>(kScreenHeight) << " at " << static_cast<unsigned long>(kBitsPerPixel)
              << " bits per pixel (RGB565) with " << static_cast<unsigned long>(kScreenStrideBytes)
              << "-byte lines, unpanned";
    return false;
}
