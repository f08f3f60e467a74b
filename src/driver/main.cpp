// The device program: maps one frame of the framebuffer device and plays
// the playlist into it forever.
//
// Start-up is the only part that can fail. If the device cannot be opened
// or mapped, or reports a display mode other than the demo's, one line on
// standard error says why and the program exits with status 1 before any
// effect runs. A device that does not answer the mode query is taken to be
// in the demo's mode.
#include "driver/framebuffer_mode.h"
#include "driver/playlist.h"
#include "effects/effects.h"
#include "line/line_variants.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/mman.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr const char* kDevice = "/dev/fb0";

[[noreturn]] void Fail(const char* reason) {
    std::fprintf(stderr, "playfield: %s: %s\n", kDevice, reason);
    std::exit(1);
}

}  // namespace

int main() {
    const int device = open(kDevice, O_RDWR);
    if (device < 0) Fail(std::strerror(errno));

    fb_var_screeninfo variable{};
    fb_fix_screeninfo fixed{};
    if (ioctl(device, FBIOGET_VSCREENINFO, &variable) == 0 && ioctl(device, FBIOGET_FSCREENINFO, &fixed) == 0) {
        const std::string mismatch = FramebufferModeMismatch(variable, fixed);
        if (!mismatch.empty()) Fail(mismatch.c_str());
    }

    void* const framebuffer = mmap(nullptr, kFramebufferBytes, PROT_WRITE, MAP_SHARED, device, 0);
    if (framebuffer == MAP_FAILED) Fail(std::strerror(errno));

    SelectLinePrimitives();
    PlaylistPosition position;
    for (;;) PlayNextFrame(position, framebuffer);
}
