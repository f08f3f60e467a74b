// How the tests start playfield-view: from the build tree, in a working
// directory of the test's own, with its output in files there.
#pragma once

#include "view/child_process.h"

#include <cstdlib>

inline ChildLaunch ViewerLaunch(const std::vector<std::string>& arguments, const TemporaryDirectory& work) {
    ChildLaunch launch;
    launch.argv = {PLAYFIELD_VIEW_PATH};
    launch.argv.insert(launch.argv.end(), arguments.begin(), arguments.end());
    // The X, D-Bus and OpenGL libraries that SDL loads keep allocations to
    // the end of the process, some in libraries already unloaded by then;
    // under AddressSanitizer the viewer's leak check is turned off so that
    // their leftovers do not become its exit status.
    const char* asan_options = std::getenv("ASAN_OPTIONS");
    launch.environment["ASAN_OPTIONS"] = std::string(asan_options ? asan_options : "") + ":detect_leaks=0";
    launch.directory = work.path();
    launch.stdout_path = work.File("stdout");
    launch.stderr_path = work.File("stderr");
    return launch;
}
