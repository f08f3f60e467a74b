// Xvfb, xdotool and ImageMagick's import, driven for the viewer's tests.
#include "tests/view/x_display.h"

#include <cctype>
#include <stdexcept>
#include <thread>

#include <X11/Xlib.h>

namespace {

// Applies to each tool run separately. FindWindow checks its own deadline only between runs, so a
// slow search can carry it past that limit.
constexpr auto kToolLimit = std::chrono::seconds(20);

// Without a newline, find returns npos and substr keeps the whole text; empty text stays empty.
std::string FirstLine(const std::string& text) { return text.substr(0, text.find('\n')); }

// Reads a binary PPM (P6, maximum value 255) as ImageMagick writes it.
RgbShot ParsePpm(const std::string& ppm) {
    // Stays 0x0 until the header and the byte count have passed, so a rejected image reaches the
    // caller as an empty shot.
    RgbShot shot;
    std::size_t at = 0;
    // Leaves `at` on the whitespace that ended the field, and returns an empty string once the
    // text is used up.
    auto next_field = [&]() {
        while (at < ppm.size() && std::isspace(static_cast<unsigned char>(ppm[at]))) ++at;
        const std::size_t start = at;
        while (at < ppm.size() && !std::isspace(static_cast<unsigned char>(ppm[at]))) ++at;
        return ppm.substr(start, at - start);
    };
    if (next_field() != "P6") return shot;
    const int width = std::stoi(next_field());
    const int height = std::stoi(next_field());
    if (next_field() != "255") return shot;
    // Exactly one byte is stepped over: a first pixel byte of 10 or 32 also counts as whitespace,
    // and skipping a run would swallow it.
    ++at;  // the single whitespace byte before the pixels
    const std::size_t bytes = static_cast<std::size_t>(width) * height * 3;
    // A 2x1 image needs exactly 6 bytes here. If the text ends right after "255", `at` is one past
    // the size and the unsigned difference wraps to a huge value, which is rejected too.
    if (ppm.size() - at != bytes) return shot;
    shot.width = width;
    shot.height = height;
    shot.rgb.assign(ppm.begin() + static_cast<std::ptrdiff_t>(at), ppm.end());
    return shot;
}

}  // namespace

// Descriptor 1 makes Xvfb print its display number on the standard output that the loop below
// polls. With -noreset the server keeps its state when its last client disconnects, as each short
// tool run does.
XvfbServer::XvfbServer()
    : server_({"Xvfb", "-displayfd", "1", "-screen", "0",
               std::to_string(kWidth) + "x" + std::to_string(kHeight) + "x24", "-nolisten", "tcp", "-noreset"}) {
    // Xvfb writes the display number once it accepts connections.
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    for (;;) {
        const std::string written = server_.standard_output();
        // The newline shows that the number is complete; a lone "1" could be the start of "12",
        // which becomes ":12".
        if (written.find('\n') != std::string::npos) {
            display_ += ':';
            display_ += FirstLine(written);
            return;
        }
        if (!server_.Running() || std::chrono::steady_clock::now() >= give_up) {
            std::string failure = "Xvfb did not start: ";
            failure += server_.standard_error();
            throw std::runtime_error(failure);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

Finished XvfbServer::RunTool(const std::vector<std::string>& argv) const {
    ChildOptions options;
    options.environment = Environment();
    return RunToEnd(argv, options, kToolLimit);
}

std::string XvfbServer::FindWindow(const std::string& title_pattern, std::chrono::milliseconds limit) const {
    const auto give_up = std::chrono::steady_clock::now() + limit;
    for (;;) {
        // The search comes before the deadline check, so even a zero limit gets one try.
        const Finished found = RunTool({"xdotool", "search", "--onlyvisible", "--name", title_pattern});
        if (found.exit_code == 0 && !found.out.empty()) return FirstLine(found.out);
        if (std::chrono::steady_clock::now() >= give_up) return "";
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}

std::string XvfbServer::WindowTitle(const std::string& window) const {
    return FirstLine(RunTool({"xdotool", "getwindowname", window}).out);
}

std::pair<int, int> XvfbServer::GeometryFields(const std::string& window, const char* first, const char* second) const {
    const std::string shell = RunTool({"xdotool", "getwindowgeometry", "--shell", window}).out;
    auto field = [&](const std::string& name) {
        // The leading newline ties the name to the start of a line. For "\nWIDTH=960", size + 2
        // skips the newline and the equals sign, and stoi stops at the end of the number. A
        // missing field gives -1.
        const std::size_t at = shell.find("\n" + name + "=");
        return at == std::string::npos ? -1 : std::stoi(shell.substr(at + name.size() + 2));
    };
    return {field(first), field(second)};
}

std::pair<int, int> XvfbServer::WindowSize(const std::string& window) const {
    return GeometryFields(window, "WIDTH", "HEIGHT");
}

std::pair<int, int> XvfbServer::WindowPlace(const std::string& window) const {
    return GeometryFields(window, "X", "Y");
}

void XvfbServer::PressKey(const std::string& window, const std::string& key) const {
    // One xdotool run does both steps: the key goes to whichever window has the focus, so --sync
    // must see the focus arrive first.
    RunTool({"xdotool", "windowfocus", "--sync", window, "key", key});
}

void XvfbServer::Resize(const std::string& window, int width, int height) const {
    RunTool({"xdotool", "windowsize", "--sync", window, std::to_string(width), std::to_string(height)});
}

void XvfbServer::Close(const std::string& window) const {
    Display* x = XOpenDisplay(display_.c_str());
    if (!x) throw std::runtime_error("cannot connect to " + display_);
    XEvent message = {};
    message.xclient.type = ClientMessage;
    // xdotool prints window ids in decimal, which is what stoul reads by default.
    message.xclient.window = std::stoul(window);
    message.xclient.message_type = XInternAtom(x, "WM_PROTOCOLS", False);
    message.xclient.format = 32;
    message.xclient.data.l[0] = static_cast<long>(XInternAtom(x, "WM_DELETE_WINDOW", False));
    message.xclient.data.l[1] = CurrentTime;
    // With an empty event mask the server delivers the message to the client that created the
    // window. XCloseDisplay then flushes it out.
    XSendEvent(x, message.xclient.window, False, NoEventMask, &message);
    XCloseDisplay(x);
}

RgbShot XvfbServer::Screenshot(const std::string& window) const {
    // Eight bits a channel gives the maximum value of 255 that ParsePpm insists on.
    return ParsePpm(RunTool({"import", "-window", window, "-depth", "8", "ppm:-"}).out);
}

FullscreenRequests::FullscreenRequests(const XvfbServer& server) : x_(XOpenDisplay(server.display().c_str())) {
    if (!x_) throw std::runtime_error("cannot connect to " + server.display());
    state_atom_ = XInternAtom(x_, "_NET_WM_STATE", False);
    fullscreen_atom_ = XInternAtom(x_, "_NET_WM_STATE_FULLSCREEN", False);
    // Requests to a window manager go to the root window with the
    // substructure masks; selecting one of them is enough to receive them.
    XSelectInput(x_, DefaultRootWindow(x_), SubstructureNotifyMask);
    // Waits until the server has handled the selection, so requests made after the constructor
    // returns are seen. Earlier ones are not, so construct this before triggering a request.
    XSync(x_, False);
}

FullscreenRequests::~FullscreenRequests() { XCloseDisplay(x_); }

// Takes events in order of arrival and drops those that do not match, so successive calls return
// successive requests.
std::optional<bool> FullscreenRequests::Next(const std::string& window, std::chrono::milliseconds limit) {
    const auto give_up = std::chrono::steady_clock::now() + limit;
    const Window wanted = std::stoul(window);
    do {
        // XNextEvent blocks on an empty queue, which would defeat the limit, so it is called only
        // when XPending reports an event.
        while (XPending(x_)) {
            XEvent event;
            XNextEvent(x_, &event);
            const XClientMessageEvent& message = event.xclient;
            // data.l[0]: 0 remove, 1 add, 2 toggle; data.l[1] and [2]: the states.
            if (event.type == ClientMessage && message.window == wanted && message.message_type == state_atom_ &&
                static_cast<unsigned long>(message.data.l[1]) == fullscreen_atom_)
                return message.data.l[0] == 1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    } while (std::chrono::steady_clock::now() < give_up);
    return std::nullopt;
}
