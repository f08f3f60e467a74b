// Full screen on an X server that no window manager runs. SDL enters full
// screen by asking the window manager for it and takes the window to be
// the display's size at once; with nobody there to act on the request the
// window keeps its own size, and the picture, laid out for the whole
// display, is cut to the window's top left. On such a server the window
// is moved over the display's bounds here, and given back its place and
// size when it leaves full screen. Where a window manager runs (one that
// keeps the check window of the Extended Window Manager Hints, as every
// manager that does full screen does), or the display is not X, this does
// nothing and full screen is the manager's.
#pragma once

struct SDL_Window;

class UnmanagedFullscreen {
public:
    // For `window`, whose X window must not change any more (SDL may
    // replace it while a renderer is created).
    explicit UnmanagedFullscreen(SDL_Window* window);

    // After SDL has entered full screen: keeps the window's place and size
    // and covers the display's bounds.
    void Enter();
    // After SDL has left full screen: the window back where it was.
    void Leave();

private:
    SDL_Window* window_;
    bool unmanaged_;
    int left_ = 0, top_ = 0, width_ = 0, height_ = 0;
};
