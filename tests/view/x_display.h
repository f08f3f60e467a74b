// A private X server for one test, and the X tools that stand in for a
// user's hands and eyes: finding a window, reading its title, pressing keys
// in it, resizing and closing it, taking a screenshot of it, and seeing it
// ask for full screen.
//
// XvfbServer starts Xvfb, with one screen of kWidth x kHeight pixels and no
// window manager, on a display number that Xvfb itself finds free
// (-displayfd), waits until it accepts clients, and stops it when the test
// ends.
#pragma once

#include "tests/support/child_process.h"

#include <cstdint>
#include <string>
#include <vector>

// An 8-bit RGB screenshot, row-major, three bytes a pixel.
struct RgbShot {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgb;
};

class XvfbServer {
public:
    static constexpr int kWidth = 2048, kHeight = 1536;

    XvfbServer();
    const std::string& display() const { return display_; }
    // The environment that points a program at this display.
    EnvironmentChanges Environment() const { return {{"DISPLAY", display_}}; }

    // The first window whose title matches `title_pattern` (a regular
    // expression), waiting for it up to `limit`; empty if none appears.
    std::string FindWindow(const std::string& title_pattern, std::chrono::milliseconds limit) const;
    std::string WindowTitle(const std::string& window) const;
    // Width and height of the window, and its top left corner on the
    // screen, as xdotool reports them.
    std::pair<int, int> WindowSize(const std::string& window) const;
    std::pair<int, int> WindowPlace(const std::string& window) const;
    // Gives the window the keyboard focus and types the keys (xdotool key
    // names, such as "space" or "alt+Return").
    void PressKey(const std::string& window, const std::string& key) const;
    void Resize(const std::string& window, int width, int height) const;
    // Asks the window to close, as a window manager's close button does
    // (a WM_DELETE_WINDOW message).
    void Close(const std::string& window) const;
    // The window as it shows on the screen; "root" grabs the whole screen.
    RgbShot Screenshot(const std::string& window) const;

private:
    // Runs an X tool against this display to its end.
    Finished RunTool(const std::vector<std::string>& argv) const;
    // Two of the fields xdotool gives for the window's geometry.
    std::pair<int, int> GeometryFields(const std::string& window, const char* first, const char* second) const;

    ChildProcess server_;
    std::string display_;
};

// Watches the root window for the requests that clients send a window
// manager to enter or leave full screen on a mapped window. Xvfb runs no
// window manager, so nothing acts on them: the test sees only that they
// were made.
class FullscreenRequests {
public:
    explicit FullscreenRequests(const XvfbServer& server);
    ~FullscreenRequests();
    FullscreenRequests(const FullscreenRequests&) = delete;
    FullscreenRequests& operator=(const FullscreenRequests&) = delete;

    // The next request about `window` within `limit`: true to enter full
    // screen, false to leave it; std::nullopt if none came.
    std::optional<bool> Next(const std::string& window, std::chrono::milliseconds limit);

private:
    struct _XDisplay* x_ = nullptr;
    unsigned long state_atom_ = 0;
    unsigned long fullscreen_atom_ = 0;
};
