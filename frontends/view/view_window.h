// The viewer's window: an SDL window whose renderer shows the 320x240
// RGB565 framebuffer through a streaming texture of the same format (the
// pixels are copied as they are, never converted here), at the largest
// whole scale that fits the window, centred between black bars. Full
// screen covers the display, with or without a window manager
// (unmanaged_fullscreen.h), and leaving it gives the window back its place
// and size.
#pragma once

#include "frontends/view/unmanaged_fullscreen.h"

#include <cstdint>
#include <optional>
#include <string>

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;

class ViewWindow {
public:
    ViewWindow() = default;
    ~ViewWindow();
    ViewWindow(const ViewWindow&) = delete;
    ViewWindow& operator=(const ViewWindow&) = delete;

    // Opens the window, hidden, at `scale` times 320x240, or full screen.
    // Vertical sync is used when `fps` is the display's refresh rate. Returns an
    // empty string on success, else one line; `no_display` tells whether
    // the failure was that no display could be reached at all.
    std::string Open(int scale, bool fullscreen, int fps, bool& no_display);

    // Whether Present() waits for the display's vertical blank.
    bool presents_with_vsync() const { return vsync_; }

    // Copies the framebuffer into the texture.
    void Upload(const std::uint16_t* framebuffer);
    // Draws the texture and shows it.
    void Present();
    // Maps the window, which Open() leaves hidden.
    void Show();
    void ToggleFullscreen();
    void SetTitle(const std::string& title);

private:
    bool video_started_ = false;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    std::optional<UnmanagedFullscreen> unmanaged_fullscreen_;
    bool vsync_ = false;
};
