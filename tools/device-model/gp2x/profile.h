// What the GP2X profiling programs share, for the device model
// (tools/device-model): the marker functions the model counts frames by,
// the memory the model takes for the device's framebuffer, and the
// program's protocol.
//
//   PROGRAM K
//
// Before the first frame the program writes one line per measured window
// to standard error, "NAME PASS FIRST COUNT" (FIRST counted from frame 0 at
// program start). Every frame is drawn into ProfileFramebuffer after a call
// of ProfileFrameMarker; each measured frame then goes to standard output,
// 153600 bytes of RGB565, in frame order. After the last frame the program
// calls ProfileFrameMarker once more, then ProfileEnd, and exits 0. K must
// be digits alone, from 1 to the program's limit, as the host programs
// read a number; else one line says why in their words, the usage line
// follows, and the program exits with status 2.
#pragma once

#include "screen/screen.h"

#include <cstdint>

extern "C" {
[[gnu::noipa]] void ProfileFrameMarker();
[[gnu::noipa]] void ProfileEnd();
extern std::uint16_t ProfileFramebuffer[kScreenWidth * kScreenHeight];
}

// K from the command line, from 1 to `limit`; exits with the fault and the
// usage line otherwise.
long ProfileFrameCount(int argc, char** argv, const char* program, long limit);

void AnnounceProfileWindow(const char* name, int pass, long first, long count);

// One frame: the marker, then `render` into ProfileFramebuffer, then the
// frame to standard output if it is `measured`.
void ProfileFrame(void (*render)(void* framebuffer), bool measured);

// The closing marker and ProfileEnd, then exit 0.
[[noreturn]] void EndProfile();
