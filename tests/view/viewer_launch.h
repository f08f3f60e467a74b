// How the tests start playfield-view: from the build tree, in a working
// directory of the test's own.
#pragma once

#include "tests/support/child_process.h"

#include <cstdlib>

inline std::vector<std::string> ViewerCommand(const std::vector<std::string>& arguments) {
    std::vector<std::string> argv = {PLAYFIELD_VIEW_PATH};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    return argv;
}

inline ChildOptions ViewerOptions(const ScratchDirectory& work) {
    ChildOptions options;
    // The X, D-Bus and OpenGL libraries that SDL loads keep allocations to
    // the end of the process, some in libraries already unloaded by then;
    // under AddressSanitizer the viewer's leak check is turned off so that
    // their leftovers do not become its exit status.
    const char* asan_options = std::getenv("ASAN_OPTIONS");
    options.environment["ASAN_OPTIONS"] = std::string(asan_options ? asan_options : "") + ":detect_leaks=0";
    options.directory = work.path();
    return options;
}
