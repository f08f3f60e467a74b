// The device program for Linux with a C library: maps one frame of the
// framebuffer device and plays the playlist into it forever.
//
// Start-up is the only part that can fail. If the device cannot be opened
// or mapped, reports a display mode other than the demo's or is too small
// for a frame, one line on standard error says why and the program exits
// with status 1 before any effect runs.
#include "driver/linux_framebuffer.h"
#include "driver/playlist.h"
#include "driver/standard_descriptors.h"
#include "line/line_variants.h"

#include <cstdio>

namespace {
constexpr const char* kDevice = "/dev/fb0";
}  // namespace

int main() {
    if (!FillClosedStandardDescriptors("playfield")) return 1;
    MessageLine why;
    void* const framebuffer = MapLinuxFramebuffer(kDevice, why);
    if (framebuffer == nullptr) {
        std::fprintf(stderr, "playfield: %s: %s\n", kDevice, why.text());
        return 1;
    }

    SelectLinePrimitives();
    PlaylistPosition position;
    for (;;) PlayNextFrame(position, framebuffer);
}
