// Where the programs under test are, and the frame size they write.
#pragma once

#include <cstddef>
#include <string>

inline const std::string kRenderProgram = PLAYFIELD_RENDER_PROGRAM;
inline const std::string kDeviceProgram = PLAYFIELD_DEVICE_PROGRAM;

inline constexpr std::size_t kFrameBytes = 320 * 240 * 2;
