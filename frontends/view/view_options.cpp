// The options of playfield-view and its usage.
#include "frontends/view/view_options.h"

#include "driver/frame_number.h"

#include <string>

namespace {

std::string ViewUsage() {
    // The upper limits come from the constants ViewCommandLine() checks against, but the defaults
    // 3, 60 and 0 are plain text: change them together with the initial values in ViewOptions.
    return "usage: playfield-view [--scale N] [--fullscreen] [--fps N] [--start N] [--help]\n"
           "       playfield-view --version\n"
           "  --scale N     window size as N times 320x240 (1-" + std::to_string(kMaxScale) + ", default 3)\n"
           "  --fullscreen  start full screen\n"
           "  --fps N       frames per second (0-" + std::to_string(kMaxFps) + ", default 60; 0 plays unpaced)\n"
           "  --start N     begin at frame N (0-" + std::to_string(kLastFrame) + ", default 0), reached at once\n"
           "keys: Space pause/resume, Page Down / Page Up the next / previous playlist entry,\n"
           "      Home the first frame; while paused Right / Left one second on / back,\n"
           "      . / , one frame on / back; F12 save the frame as PNG,\n"
           "      F11 or Alt+Enter toggle full screen, Esc or Q quit\n";
}

}  // namespace

// The options are filled when the returned line is read, not here, so `options` must still exist
// then.
CommandLine ViewCommandLine(ViewOptions& options) {
    CommandLine line("playfield-view", ViewUsage(), CommandLine::Repeats::last_stands);
    line.Number("--scale", 1, kMaxScale, options.scale);
    line.Flag("--fullscreen", options.fullscreen);
    line.Number("--fps", 0, kMaxFps, options.fps);
    // Without --start the optional stays empty and main() skips the seek, leaving the player at
    // its own beginning.
    line.Number("--start", 0, kLastFrame, options.start);
    return line;
}
