// What the kernel tests do with the guest's display: grab it a few times
// while the demo plays, each grab with the machine stopped, and hold the
// grabs against the host renderer's frames (tests/static_programs'
// matching): each explained, later grabs later frames; and, once the demo
// has stopped, see the console there again.
#pragma once

#include "tests/kernel/guest.h"
#include "tests/kernel/qmp_display.h"
#include "tests/static_programs/host_frames.h"

#include <chrono>
#include <string>
#include <vector>

// How long a test lets the demo play after its start before it grabs: the
// emulated PC on two busy cores has held the display still for a second or
// more within the first second and a half of play (at frames 34 to 75).
inline constexpr std::chrono::seconds kStartSettling{3};

// How a guest's display of `size`, 8 bits a channel, shows the picture at
// `scale` with its top left corner at (`left`, `top`).
inline ScreenView ViewOfDisplay(const DisplaySize& size, int scale, int left, int top) {
    ScreenView view;
    view.width = size.width;
    view.height = size.height;
    view.left = left;
    view.top = top;
    view.scale = scale;
    view.red_bits = view.green_bits = view.blue_bits = 8;
    return view;
}

// `count` grabs, `between` apart, through PPM files in `directory`, each
// seen as `view` (a grab of another size is a problem): an empty string,
// or what went wrong.
std::string GrabDisplay(QmpDisplay& display, const std::string& directory, const ScreenView& view, int count,
                        std::chrono::milliseconds between, std::vector<ScreenGrab>& grabs);

// How a program's frames reach the display: drawn in place over the one
// shown (a grab may hold two frames, torn between them); drawn in place
// into a copy the kernel puts on the display at its own pace (DRM's fbdev
// emulation: a grab may hold any pixel of two frames); or each drawn
// out of sight and shown whole (page flips: a grab holds one frame).
enum class FramesShown { drawn_in_place, copied, whole };

// Expects each grab explained by the first `frames` frames of the host
// renderer, each later than the one before, each one frame where they are
// shown whole, and records the frames as the test's properties. A grab
// none explains is kept in the guest directory as
// unexplained-NAME-display-I.ppm, to be looked at, and so is one torn
// where frames are shown whole. Returns the matches.
std::vector<HostFrameMatch> ExpectGrabsExplained(const std::vector<ScreenGrab>& grabs, const std::string& directory,
                                                 const std::string& name, long long frames,
                                                 FramesShown shown = FramesShown::drawn_in_place);

// The rows at the top of the display where init's line on tty1 and the
// cursor after it lie, in any of the console's fonts (at most 32 rows a
// line).
inline constexpr int kConsoleTextRows = 64;

// Where `picture` is not tty1's console as init left it, its line of text
// at the top and black below: "" where it is; else what it shows instead
// (black only, or a pixel below the text that is not black, as where the
// last frame stayed).
std::string NotTheConsole(const Picture& picture);
