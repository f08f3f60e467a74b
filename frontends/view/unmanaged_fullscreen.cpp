// Finding the window manager and moving the window through Xlib, on the
// connection SDL opened.
#include "frontends/view/unmanaged_fullscreen.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xatom.h>

namespace {

struct XWindow {
    Display* display = nullptr;
    Window window = None;
};

// The X window SDL shows `window` in; no display when it is not on X.
XWindow XWindowOf(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return {};
    return {info.info.x11.display, info.info.x11.window};
}

int IgnoreError(Display*, XErrorEvent*) { return 0; }

// The window that `owner`'s property `check` names, or None.
Window CheckWindowOf(Display* display, Window owner, Atom check) {
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    Window named = None;
    if (XGetWindowProperty(display, owner, check, 0, 1, False, XA_WINDOW, &type, &format, &count, &after, &data) ==
            Success &&
        type == XA_WINDOW && format == 32 && count == 1)
        named = *reinterpret_cast<const Window*>(data);
    if (data) XFree(data);
    return named;
}

// Whether a window manager runs on the screen of `root`: the root's check
// window exists and names itself. A manager that has gone may leave the
// root's property naming a window that is gone too; asking that window is
// an error, ignored here.
bool WindowManagerRuns(Display* display, Window root) {
    const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
    if (check == None) return false;
    const Window named = CheckWindowOf(display, root, check);
    if (named == None) return false;
    XSync(display, False);
    const auto previous = XSetErrorHandler(IgnoreError);
    const bool alive = CheckWindowOf(display, named, check) == named;
    XSync(display, False);
    XSetErrorHandler(previous);
    return alive;
}

bool Unmanaged(SDL_Window* window) {
    const XWindow x = XWindowOf(window);
    XWindowAttributes attributes;
    return x.display && XGetWindowAttributes(x.display, x.window, &attributes) &&
           !WindowManagerRuns(x.display, attributes.root);
}

}  // namespace

UnmanagedFullscreen::UnmanagedFullscreen(SDL_Window* window) : window_(window), unmanaged_(Unmanaged(window)) {}

void UnmanagedFullscreen::Enter() {
    const XWindow x = XWindowOf(window_);
    XWindowAttributes attributes;
    SDL_Rect bounds;
    if (!unmanaged_ || !XGetWindowAttributes(x.display, x.window, &attributes) ||
        SDL_GetDisplayBounds(SDL_GetWindowDisplayIndex(window_), &bounds) != 0)
        return;
    // With no manager, the window's parent is the root: its place is the
    // screen's.
    left_ = attributes.x;
    top_ = attributes.y;
    width_ = attributes.width;
    height_ = attributes.height;
    XMoveResizeWindow(x.display, x.window, bounds.x, bounds.y, static_cast<unsigned>(bounds.w),
                      static_cast<unsigned>(bounds.h));
    XRaiseWindow(x.display, x.window);
    XFlush(x.display);
}

void UnmanagedFullscreen::Leave() {
    if (!unmanaged_ || width_ == 0) return;
    const XWindow x = XWindowOf(window_);
    XMoveResizeWindow(x.display, x.window, left_, top_, static_cast<unsigned>(width_), static_cast<unsigned>(height_));
    XFlush(x.display);
}
