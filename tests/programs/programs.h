// Where the programs under test are, the frame size they write, and the
// command lines in which tests name a scratch path.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

inline const std::string kRenderProgram = PLAYFIELD_RENDER_PROGRAM;
inline const std::string kDeviceProgram = PLAYFIELD_DEVICE_PROGRAM;

inline constexpr std::size_t kFrameBytes = 320 * 240 * 2;

// playfield-render with `arguments`, "@" in each replaced by `path`.
inline std::vector<std::string> WithPath(const std::vector<std::string>& arguments, const std::string& path) {
    std::vector<std::string> argv = {kRenderProgram};
    for (const std::string& a : arguments) {
        const std::size_t at = a.find('@');
        argv.push_back(at == std::string::npos ? a : a.substr(0, at) + path + a.substr(at + 1));
    }
    return argv;
}
