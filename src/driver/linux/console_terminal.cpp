// The virtual terminal's lock, graphics mode and switching; raw keys.
#include "driver/linux/console_terminal.h"

#include "driver/error_text.h"
#include "driver/linux/failure_message.h"

#include <fcntl.h>
#include <linux/kd.h>
#include <linux/major.h>
#include <sys/ioctl.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace {

// Serial ports share major number 4 with virtual terminals from minor 64 up, so Take needs this
// bound as well as the major: 4:2 is /dev/tty2, while 4:64 is a serial port.
constexpr unsigned kMostConsoles = 63;

// O_NOCTTY keeps the open from changing which terminal controls the program, and O_NONBLOCK keeps
// it and later reads from waiting. A failure comes back as a negative number with errno set.
int OpenTerminal(const char* path) { return open(path, O_RDWR | O_NOCTTY | O_CLOEXEC | O_NONBLOCK); }

}  // namespace

// Finds the controlling terminal, swaps its descriptor for the virtual terminal's own device where
// there is one, locks that, then leaves the modes to TakeWhatWasGiven. With no controlling
// terminal it succeeds with terminal_ still -1, which the key and foreground methods test for.
std::string ConsoleTerminal::Take(int release, int acquire) {
    release_ = release;
    acquire_ = acquire;
    const int controlling = OpenTerminal("/dev/tty");
    if (controlling < 0) return "";
    terminal_ = controlling;
    unsigned device = 0;
    // Minor 0 is left out because /dev/tty0 stands for whichever console is shown, not for a fixed
    // one.
    if (ioctl(controlling, TIOCGDEV, &device) == 0 && major(device) == TTY_MAJOR && minor(device) >= 1 &&
        minor(device) <= kMostConsoles) {
        std::snprintf(path_, sizeof path_, "/dev/tty%u", minor(device));
        // If this open fails, the /dev/tty descriptor stays in use and console_ stays 0: keys can
        // still be read, but graphics mode and switching are left alone.
        const int own = OpenTerminal(path_);
        if (own >= 0) {
            close(controlling);
            terminal_ = own;
            console_ = static_cast<int>(minor(device));
            // Start and length stay zero, which locks the whole file. F_SETLK does not wait, so a
            // terminal already held is reported at once.
            flock lock{};
            lock.l_type = F_WRLCK;
            lock.l_whence = SEEK_SET;
            if (fcntl(terminal_, F_SETLK, &lock) != 0 && (errno == EACCES || errno == EAGAIN)) {
                flock holder = lock;
                // The holder may end between the two calls. F_GETLK then answers F_UNLCK and there
                // is no process number to name.
                const bool known = fcntl(terminal_, F_GETLK, &holder) == 0 && holder.l_type != F_UNLCK;
                // This returns before any mode is changed, so graphics_, switching_ and raw_ are
                // false and a later GiveBack leaves the holder's terminal alone.
                return std::string(path_) + " is taken by " +
                       (known ? "process " + std::to_string(holder.l_pid) : std::string("another process")) +
                       ", which plays there already";
            }
        }
    }
    return TakeWhatWasGiven();
}

std::string ConsoleTerminal::TakeAgain() {
    if (terminal_ < 0) return "";
    return TakeWhatWasGiven();
}

// Serves the first take and every later one. The flags tell what is still in place, so only what
// is not yet taken is done, apart from graphics mode, which is asked for each time.
std::string ConsoleTerminal::TakeWhatWasGiven() {
    if (console_ != 0) {
        if (!Ask(KDSETMODE, KD_GRAPHICS)) return Failed("cannot put the terminal in graphics mode");
        graphics_ = true;
        // Without this test a second take would read back the program's own VT_PROCESS mode as the
        // one found, and GiveBack would restore that.
        if (!switching_) {
            if (!Ask(VT_GETMODE, &found_switching_)) return Failed("cannot read the terminal's switching");
            vt_mode process{};
            process.mode = VT_PROCESS;
            process.relsig = static_cast<short>(release_);
            process.acqsig = static_cast<short>(acquire_);
            if (!Ask(VT_SETMODE, &process)) return Failed("cannot take the terminal's switching");
            switching_ = true;
        }
    }
    // A program in the background takes no keys.
    if (raw_ || keys_gone_ || !InForeground()) return "";
    // The settings are read once, before the first change, so each later return to raw mode starts
    // from the same found_ that GiveBack puts back.
    if (!found_settings_) {
        if (tcgetattr(terminal_, &found_) != 0) return Failed("cannot read the terminal's settings");
        found_settings_ = true;
    }
    termios raw = found_;
    // ISIG stays as found, which is why the suspend key has to be disabled by itself below.
    raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
    raw.c_cc[VMIN] = 0;
    raw.c_cc[VTIME] = 0;
    raw.c_cc[VSUSP] = _POSIX_VDISABLE;
    if (tcsetattr(terminal_, TCSANOW, &raw) != 0) return Failed("cannot set the terminal's settings");
    raw_ = true;
    return "";
}

bool ConsoleTerminal::InForeground() const {
    return terminal_ >= 0 && tcgetpgrp(terminal_) == getpgrp();
}

// Not the opposite of InForeground: where tcgetpgrp fails, both answer false.
bool ConsoleTerminal::InBackground() const {
    if (terminal_ < 0) return false;
    const pid_t foreground = tcgetpgrp(terminal_);
    return foreground >= 0 && foreground != getpgrp();
}

int ConsoleTerminal::KeysDescriptor() const {
    return raw_ && !keys_gone_ && InForeground() ? terminal_ : -1;
}

std::size_t ConsoleTerminal::Typed(char* into, std::size_t room) {
    if (KeysDescriptor() < 0) return 0;
    // Raw, it answers 0 at once where nothing was typed; after a hang-up
    // the program is in no terminal's foreground, and nothing is read.
    const ssize_t got = read(terminal_, into, room);
    if (got > 0) return static_cast<std::size_t>(got);
    // Nothing resets keys_gone_, so after such an error KeysDescriptor stays -1 and raw mode is
    // not entered again.
    if (got < 0 && errno != EAGAIN && errno != EINTR) keys_gone_ = true;
    return 0;
}

// A failed query counts as shown. With console_ 2 and v_active 1 the answer is false.
bool ConsoleTerminal::Shown() {
    vt_stat state{};
    return console_ == 0 || !Ask(VT_GETSTATE, &state) || state.v_active == console_;
}

bool ConsoleTerminal::Release() { return Ask(VT_RELDISP, 1); }

void ConsoleTerminal::Acquire() { Ask(VT_RELDISP, VT_ACKACQ); }

void ConsoleTerminal::SwitchTo(int console) {
    if (console_ != 0) Ask(VT_ACTIVATE, console);
}

// Only EIO on a virtual terminal leads to a second try, and there is just one; other errors go
// straight back to the caller in errno.
bool ConsoleTerminal::AskWith(unsigned long request, unsigned long argument) {
    if (ioctl(terminal_, request, argument) == 0) return true;
    if (errno != EIO || console_ == 0) return false;
    const int fresh = OpenTerminal(path_);
    if (fresh < 0) {
        // The failed open has overwritten errno; EIO is put back so that the message names the
        // request's own error.
        errno = EIO;
        return false;
    }
    // The hung-up descriptor stays open: closing it would drop the lock.
    terminal_ = fresh;
    return ioctl(terminal_, request, argument) == 0;
}

void ConsoleTerminal::Say(const char* what) const {
    MessageLine line;
    line << program_ << ": " << path_ << (path_[0] != '\0' ? ": " : "") << what << ": ";
    AppendErrorText(line, static_cast<unsigned>(errno));
    line << "\n";
    const ssize_t written = write(STDERR_FILENO, line.text(), static_cast<std::size_t>(line.length()));
    static_cast<void>(written);
}

// Each flag is cleared whether or not its step worked, so a second call does nothing, and
// TakeAgain knows what to take anew.
void ConsoleTerminal::GiveBack() {
    // After a hang-up the terminal is no one's foreground: its settings
    // are the next program's.
    if (raw_ && InForeground() && tcsetattr(terminal_, TCSANOW, &found_) != 0) Say("cannot put the terminal's settings back");
    raw_ = false;
    if (switching_ && !Ask(VT_SETMODE, &found_switching_)) Say("cannot give the terminal's switching back");
    switching_ = false;
    if (graphics_ && !Ask(KDSETMODE, KD_TEXT)) Say("cannot put the terminal back in text mode");
    graphics_ = false;
}
