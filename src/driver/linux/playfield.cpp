// The device program for Linux with a C library: maps one frame of the
// framebuffer device and plays the playlist into it forever.
//
// Start-up is the only part that can fail. If the device cannot be opened
// or mapped, is no framebuffer (nor a regular file standing in for one),
// reports a display mode other than the demo's or is too small for a
// frame, one line on standard error says why and the program exits with
// status 1 before any effect runs.
#include "driver/linux/framebuffer.h"
#include "driver/playlist.h"
#include "hosted/standard_descriptors.h"
#include "line/line_variants.h"

#include <cstdio>

namespace {
constexpr const char* kDevice = "/dev/fb0";
}  // namespace

int main() {
    if (!FillClosedStandardDescriptors("playfield")) return 1;
    MessageLine complaint;
    void* const framebuffer = MapLinuxFramebuffer(kDevice, complaint);
    if (framebuffer == nullptr) {
        std::fprintf(stderr, "%s\n", complaint.text());
        return 1;
    }

    SelectLinePrimitives();
    PlaylistPosition position;
    for (;;) PlayNextFrame(position, framebuffer);
}
