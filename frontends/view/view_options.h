// The viewer's command line: what it accepts, the defaults, and the usage
// text that bad arguments print.
#pragma once

#include <string>

struct ViewOptions {
    int scale = 3;           // window size in whole multiples of 320x240
    bool fullscreen = false;
    int fps = 60;            // frames per second; 0 plays as fast as it can
    bool help = false;
};

inline constexpr int kMaxScale = 16;
inline constexpr int kMaxFps = 1000;

// Fills `options` from argv[1..]. Returns an empty string on success, else
// one line saying which argument is wrong.
std::string ParseViewOptions(int argc, const char* const* argv, ViewOptions& options);

// The usage text, ending with a newline.
std::string ViewUsage();
