// Graphics mode and raw keys on a virtual terminal.
#include "driver/linux/console_terminal.h"

#include "driver/linux/failure_message.h"

#include <fcntl.h>
#include <linux/kd.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>

namespace {

constexpr char kEscape = 0x1b;

}  // namespace

std::string ConsoleTerminal::Take() {
    terminal_ = open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
    int mode = 0;
    if (terminal_ < 0 || ioctl(terminal_, KDGETMODE, &mode) != 0) {
        if (terminal_ >= 0) close(terminal_);
        terminal_ = -1;
        return "";
    }
    if (ioctl(terminal_, KDSETMODE, KD_GRAPHICS) != 0) return Failed("cannot put the terminal in graphics mode");
    graphics_ = true;
    // A program in the background would be stopped for changing the
    // terminal's settings or reading it: it takes no keys.
    if (tcgetpgrp(terminal_) != getpgrp()) return "";
    if (tcgetattr(terminal_, &found_) != 0) return Failed("cannot read the terminal's settings");
    termios raw = found_;
    raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
    raw.c_cc[VMIN] = 0;
    raw.c_cc[VTIME] = 0;
    raw.c_cc[VSUSP] = _POSIX_VDISABLE;
    if (tcsetattr(terminal_, TCSANOW, &raw) != 0) return Failed("cannot set the terminal's settings");
    raw_ = true;
    return "";
}

bool ConsoleTerminal::QuitTyped(std::string& failure) {
    if (!raw_) return false;
    char keys[64];
    const ssize_t got = read(terminal_, keys, sizeof keys);
    if (got < 0) {
        if (errno != EINTR && errno != EAGAIN) failure = Failed("cannot read the terminal");
        return false;
    }
    for (ssize_t i = 0; i < got; ++i)
        if (keys[i] == 'q' || keys[i] == kEscape) return true;
    return false;
}

void ConsoleTerminal::GiveBack() {
    if (raw_) tcsetattr(terminal_, TCSANOW, &found_);
    if (graphics_) ioctl(terminal_, KDSETMODE, KD_TEXT);
}
