// The display-mode check of the GP2X program.
#include "driver/gp2x_display_mode.h"

#include "effects/effects.h"

namespace {

bool Field(const fb_bitfield& field, unsigned offset, unsigned length) {
    return field.offset == offset && field.length == length;
}

}  // namespace

const char* DisplayModeProblem(const fb_var_screeninfo& variable, const fb_fix_screeninfo& fixed) {
    const bool demo_mode = variable.xres == kScreenWidth && variable.yres == kScreenHeight &&
                           variable.bits_per_pixel == 16 && Field(variable.red, 11, 5) &&
                           Field(variable.green, 5, 6) && Field(variable.blue, 0, 5) &&
                           fixed.line_length == kScreenStrideBytes && variable.xoffset == 0 && variable.yoffset == 0;
    if (demo_mode) return nullptr;
    return "the display is not in the demo's mode, 320x240 RGB565 with 640-byte lines at the start of the memory";
}
