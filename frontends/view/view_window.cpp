// SDL window, renderer and texture of the viewer.
#include "frontends/view/view_window.h"

#include "screen/pixel_format.h"
#include "screen/screen.h"

#include <SDL.h>

#include <cstdlib>

namespace {

// Wayland can be reached only through XDG_RUNTIME_DIR or an absolute
// WAYLAND_DISPLAY; without either, libwayland would print its own complaint
// to standard error.
bool WaylandReachable() {
    const char* wayland_display = std::getenv("WAYLAND_DISPLAY");
    return std::getenv("XDG_RUNTIME_DIR") || (wayland_display && wayland_display[0] == '/');
}

// The video drivers to try, best first: every one this SDL has that shows
// a window to a person. Without a display SDL would otherwise settle for
// one that shows nothing (offscreen, or dummy, which SDL names evdev when
// it also reads input devices) and play on, invisible. A driver the user
// names in SDL_VIDEODRIVER is left to SDL.
void ChooseVideoDrivers() {
    if (std::getenv("SDL_VIDEODRIVER")) return;
    std::string drivers;
    for (int i = 0; i < SDL_GetNumVideoDrivers(); ++i) {
        const std::string name = SDL_GetVideoDriver(i);
        const bool shows_nothing = name == "offscreen" || name == "evdev" || name.starts_with("dummy");
        if (shows_nothing || (name == "wayland" && !WaylandReachable())) continue;
        drivers += (drivers.empty() ? "" : ",") + name;
    }
    SDL_SetHint(SDL_HINT_VIDEODRIVER, drivers.empty() ? "none" : drivers.c_str());
}

// The bits of a pixel that hold `channel`.
Uint32 ChannelMask(PixelChannel channel) { return ((1u << channel.length) - 1) << channel.offset; }

}  // namespace

ViewWindow::~ViewWindow() {
    if (texture_) SDL_DestroyTexture(texture_);
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    if (video_started_) SDL_Quit();
}

std::string ViewWindow::Open(int scale, bool fullscreen, int fps, bool& no_display) {
    no_display = false;
    ChooseVideoDrivers();
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        no_display = true;
        return SDL_GetError();
    }
    video_started_ = true;
    // Sharp pixels: every scaled pixel is a block of copies of one texel.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");

    // Hidden until the first frame is ready: creating the renderer may
    // replace the window with a new one, which nobody should see flash by.
    const Uint32 window_flags =
        SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE | (fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    window_ = SDL_CreateWindow("playfield-view", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                               kScreenWidth * scale, kScreenHeight * scale, window_flags);
    if (!window_) return std::string("cannot open a window: ") + SDL_GetError();
    SDL_SetWindowMinimumSize(window_, kScreenWidth, kScreenHeight);

    // SDL rounds the refresh rate to whole hertz, so a 59.94 Hz display may
    // report 59 or 60: both count as 60.
    SDL_DisplayMode mode;
    const bool refresh_matches = fps > 0 && SDL_GetWindowDisplayMode(window_, &mode) == 0 && mode.refresh_rate > 0 &&
                                 std::abs(mode.refresh_rate - fps) <= 1;
    renderer_ = SDL_CreateRenderer(window_, -1, refresh_matches ? SDL_RENDERER_PRESENTVSYNC : 0);
    if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer_) return std::string("cannot create a renderer: ") + SDL_GetError();
    SDL_RendererInfo info;
    vsync_ = refresh_matches && SDL_GetRendererInfo(renderer_, &info) == 0 && (info.flags & SDL_RENDERER_PRESENTVSYNC);

    if (SDL_RenderSetLogicalSize(renderer_, kScreenWidth, kScreenHeight) != 0 ||
        SDL_RenderSetIntegerScale(renderer_, SDL_TRUE) != 0)
        return std::string("cannot set up whole-number scaling: ") + SDL_GetError();
    const Uint32 demo_pixels =
        SDL_MasksToPixelFormatEnum(kDemoPixelFormat.bits_per_pixel, ChannelMask(kDemoPixelFormat.red),
                                   ChannelMask(kDemoPixelFormat.green), ChannelMask(kDemoPixelFormat.blue), 0);
    texture_ = SDL_CreateTexture(renderer_, demo_pixels, SDL_TEXTUREACCESS_STREAMING, kScreenWidth, kScreenHeight);
    if (!texture_) return std::string("cannot create an RGB565 texture: ") + SDL_GetError();
    unmanaged_fullscreen_.emplace(window_);
    if (fullscreen) unmanaged_fullscreen_->Enter();
    return "";
}

void ViewWindow::Upload(const std::uint16_t* framebuffer) {
    SDL_UpdateTexture(texture_, nullptr, framebuffer, kScreenStrideBytes);
}

void ViewWindow::Present() {
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
    SDL_RenderPresent(renderer_);
}

void ViewWindow::Show() { SDL_ShowWindow(window_); }

void ViewWindow::ToggleFullscreen() {
    const bool enters = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) == 0;
    SDL_SetWindowFullscreen(window_, enters ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    if (enters)
        unmanaged_fullscreen_->Enter();
    else
        unmanaged_fullscreen_->Leave();
}

void ViewWindow::SetTitle(const std::string& title) { SDL_SetWindowTitle(window_, title.c_str()); }
