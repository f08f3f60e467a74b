// Command-line parsing for playfield-view. Options take their value as the
// next argument or after '=' (--scale 4, --scale=4).
#include "view_options.h"

#include <charconv>
#include <string_view>

namespace {

bool ParseWholeNumber(std::string_view text, int low, int high, int& value) {
    int parsed = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), parsed);
    if (error != std::errc() || end != text.data() + text.size() || parsed < low || parsed > high) return false;
    value = parsed;
    return true;
}

}  // namespace

std::string ParseViewOptions(int argc, const char* const* argv, ViewOptions& options) {
    for (int i = 1; i < argc; ++i) {
        std::string_view argument = argv[i];
        if (argument == "--fullscreen") {
            options.fullscreen = true;
            continue;
        }
        if (argument == "--help" || argument == "-h") {
            options.help = true;
            continue;
        }
        std::string_view name = argument;
        std::string_view value;
        bool has_value = false;
        if (const auto equals = argument.find('='); equals != std::string_view::npos) {
            name = argument.substr(0, equals);
            value = argument.substr(equals + 1);
            has_value = true;
        }
        int* target = nullptr;
        int low = 0;
        int high = 0;
        if (name == "--scale") {
            target = &options.scale;
            low = 1;
            high = kMaxScale;
        } else if (name == "--fps") {
            target = &options.fps;
            low = 0;
            high = kMaxFps;
        } else {
            return "unknown argument '" + std::string(argument) + "'";
        }
        if (!has_value) {
            if (i + 1 == argc) return std::string(name) + " needs a value";
            value = argv[++i];
        }
        if (!ParseWholeNumber(value, low, high, *target))
            return std::string(name) + " takes a whole number from " + std::to_string(low) + " to " +
                   std::to_string(high) + ", not '" + std::string(value) + "'";
    }
    return "";
}

std::string ViewUsage() {
    return "usage: playfield-view [--scale N] [--fullscreen] [--fps N] [--help]\n"
           "       playfield-view --version\n"
           "  --scale N     window size as N times 320x240 (1-" + std::to_string(kMaxScale) + ", default 3)\n"
           "  --fullscreen  start full screen\n"
           "  --fps N       frames per second (0-" + std::to_string(kMaxFps) + ", default 60; 0 plays unpaced)\n"
           "keys: Space pause/resume, Right step one frame while paused, F12 save the frame as PNG,\n"
           "      F11 or Alt+Enter toggle full screen, Esc or Q quit\n";
}
