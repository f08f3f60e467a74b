// How a test runs a program of the target as a board would: under the
// target's emulator (PLAYFIELD_DEVICE_EMULATOR, its words separated by
// spaces), without the target's library directory, since a static program
// needs none.
#pragma once

#include <sstream>
#include <string>
#include <vector>

inline std::vector<std::string> EmulatedDeviceCommand(const std::string& program) {
    std::vector<std::string> argv;
    std::istringstream words(PLAYFIELD_DEVICE_EMULATOR);
    for (std::string word; words >> word;) argv.push_back(word);
    argv.push_back(program);
    return argv;
}
