// The viewer's command line: what it accepts, the defaults, and the usage
// text that --help prints.
#pragma once

#include "hosted/command_line.h"

#include <optional>

struct ViewOptions {
    int scale = 3;           // window size in whole multiples of 320x240
    bool fullscreen = false;
    int fps = 60;            // frames per second; 0 plays as fast as it can
    std::optional<long long> start;  // the first frame shown (default 0)
};

inline constexpr int kMaxScale = 16;
inline constexpr int kMaxFps = 1000;

// The viewer's command line, whose reading fills `options`. A repeated
// option's last value stands.
CommandLine ViewCommandLine(ViewOptions& options);
