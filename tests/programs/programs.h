// Where the programs under test are, the frame size they write, the
// command lines in which tests name a scratch path, and where a program
// the renderer runs would be found.
#pragma once

#include <unistd.h>

#include <cstddef>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

inline const std::string kRenderProgram = PLAYFIELD_RENDER_PROGRAM;
inline const std::string kDeviceProgram = PLAYFIELD_DEVICE_PROGRAM;
inline const std::string kFbProgram = PLAYFIELD_FB_PROGRAM;
// Empty in a build without the host tools.
inline const std::string kAssetCompiler = PLAYFIELD_ASSET_COMPILER;
inline const std::string kArtProgram = PLAYFIELD_ART_PROGRAM;
inline const std::string kAssetSheetProgram = PLAYFIELD_ASSET_SHEET_PROGRAM;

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

// The program's path on PATH, or empty.
inline std::string FindOnPath(const std::string& program) {
    const char* path = std::getenv("PATH");
    std::istringstream directories(path ? path : "");
    for (std::string directory; std::getline(directories, directory, ':');)
        if (!directory.empty() && access((directory + "/" + program).c_str(), X_OK) == 0)
            return directory + "/" + program;
    return {};
}
