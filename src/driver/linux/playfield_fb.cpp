// playfield-fb: the demo on a Linux framebuffer in any true-colour or
// direct-colour mode of 16, 24 or 32 bits per pixel, each pixel of the
// picture a square of N x N pixels, centred between black borders, paced
// to a steady frame rate. In the demo's own mode (320x240 RGB565,
// 640-byte lines) the engine's rows go straight into the mapping, as
// playfield's do; in any other, each frame is rendered in memory and
// widened onto the display (any_display/frame_widening.h).
//
// It says on standard error, in one line, what it plays on and how. The
// screen is black before the first frame and after the last. It is
// steered by the keys of its terminal and of every keyboard and gamepad
// (input_keys.h, input_devices.h): it ends with q or Esc, Start+Select or
// a gamepad's mode button (status 0), or with a signal whose default
// action ends a process, of which it then dies, having put the display
// and the console back (display_pages.h, console_terminal.h,
// stop_signals.h).
//
// Exit status: 1 when the device cannot be used (missing, no framebuffer,
// a mode it cannot draw, a visible area smaller than 320x240, a scale that
// does not fit) or fails after start, or the usage cannot be written, with
// one line on standard error; 2 for bad arguments (the reason and a line
// pointing to --help).
#include "driver/display_mode.h"
#include "any_display/frame_widening.h"
#include "any_display/picture_placement.h"
#include "driver/framebuffer_start.h"
#include "driver/linux/console_terminal.h"
#include "driver/linux/display_pages.h"
#include "driver/linux/framebuffer.h"
#include "driver/linux/input_devices.h"
#include "driver/linux/stop_signals.h"
#include "driver/paced_play.h"
#include "screen/screen.h"
#include "hosted/command_line.h"
#include "hosted/quoted_path.h"
#include "hosted/standard_descriptors.h"
#include "line/line_variants.h"

#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <time.h>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

namespace {

constexpr const char* kProgram = "playfield-fb";
constexpr const char* kDefaultDevice = "/dev/fb0";
constexpr int kDefaultFps = 60;
constexpr int kMaxFps = 1000;

const std::string kUsage =
    "usage: playfield-fb [--device PATH] [--scale N] [--fps N]\n"
    "       playfield-fb --help | --version\n"
    "\n"
    "Plays the demo on a Linux framebuffer in any true-colour or direct-colour\n"
    "mode of 16, 24 or 32 bpp, every pixel of the picture a square of N x N\n"
    "pixels, centred between black borders.\n"
    "  --device PATH  the framebuffer device (default: $FRAMEBUFFER where it is\n"
    "                 set, else " + std::string(kDefaultDevice) + ")\n"
    "  --scale N      1-" + std::to_string(kLargestDrawnScale) +
    " (default: the largest that fits the visible area)\n"
    "  --fps N        frames per second, 0-" + std::to_string(kMaxFps) + " (default " +
    std::to_string(kDefaultFps) + "; 0 as fast as the processor allows)\n"
    "keys, on its terminal or any keyboard: Esc or Q quit, Space pause/resume,\n"
    "      Page Down / Page Up the next / previous playlist entry, Home the first\n"
    "      frame; while paused Right / Left one second on / back, . / , one\n"
    "      frame on / back\n"
    "buttons, on any gamepad: Start+Select or the mode button quit, A (south)\n"
    "      pause/resume, the right / left shoulder the next / previous entry\n"
    "While it plays it holds every keyboard and gamepad it reads for itself, so\n"
    "that nothing pressed reaches a menu or a shell behind it, nor the console's\n"
    "own keys: there Alt+F1-F12 switch consoles and Ctrl+C quits as it does.\n"
    "Started on a virtual terminal, it puts it in graphics mode while it plays,\n"
    "gives the display back while another console is shown, and is the only one\n"
    "there. Ctrl+C, SIGTERM and every signal that ends a program put the display\n"
    "and the console back first; Ctrl+Z is off, and kill -TSTP gives them back\n"
    "until it is continued.\n";

struct Options {
    std::optional<std::string> device;
    std::optional<long long> scale;
    int fps = kDefaultFps;
};

CommandLine FbCommandLine(Options& options) {
    CommandLine line(kProgram, kUsage);
    line.Text("--device", "path", options.device);
    line.Number("--scale", 1, kLargestDrawnScale, options.scale);
    line.Number("--fps", 0, kMaxFps, options.fps);
    return line;
}

std::string DevicePath(const Options& options) {
    if (options.device) return *options.device;
    const char* const named = std::getenv("FRAMEBUFFER");
    return named != nullptr && *named != '\0' ? named : kDefaultDevice;
}

std::string Text(const MessageLine& line) { return line.text(); }

// The display and the console, reachable from the crash handler. The
// display is given back while the virtual terminal is switched away, for a
// stop and where it went away, and then left alone.
DisplayPages pages;
volatile bool display_given_back = true;  // until the pages are started
ConsoleTerminal terminal(kProgram);

void PutBack() {
    if (!display_given_back) pages.Restore();
    display_given_back = true;
    terminal.GiveBack();
}

// The frame in memory where the display is not in the demo's layout.
alignas(64) std::uint16_t frame_in_memory[kScreenWidth * kScreenHeight];

std::int64_t MonotonicNow() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<std::int64_t>(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

// The framebuffer's pages as the paced loop's screen: the engine's rows
// straight into the page where the display is in the demo's layout, else
// the frame in memory widened onto it.
class FramebufferScreen : public FrameScreen {
public:
    FramebufferScreen(const DisplayMode& mode, const PicturePlacement& placement)
        : widening_(mode.format, placement.scale),
          picture_offset_(static_cast<unsigned long>(placement.top) * mode.line_bytes +
                          static_cast<unsigned long>(placement.left) * (mode.format.bits_per_pixel / 8)),
          line_bytes_(mode.line_bytes),
          straight_(IsDemoPixel(mode.format) && placement.scale == 1 && mode.line_bytes == kScreenStrideBytes) {}

    bool NextFrameMemory(std::uint16_t*& straight, MessageLine& failure) override {
        if (!Said(pages.BeforeDrawing(), failure)) return false;
        straight = straight_ ? reinterpret_cast<std::uint16_t*>(Picture()) : nullptr;
        return true;
    }

    bool Show(const std::uint16_t* frame, std::int64_t, MessageLine& failure) override {
        if (!straight_) widening_.Draw(frame, Picture(), line_bytes_);
        return Said(pages.AfterDrawing(), failure);
    }

    bool WaitsForBlank() const override { return pages.waits_for_blank(); }

    bool Suspend(MessageLine&) override {
        if (!display_given_back) pages.Restore();
        display_given_back = true;
        return true;
    }

    bool Resume(MessageLine& failure) override {
        display_given_back = false;
        return Said(pages.Start(), failure);
    }

private:
    unsigned char* Picture() const { return pages.Drawing() + picture_offset_; }

    static bool Said(const std::string& line, MessageLine& failure) {
        if (!line.empty()) failure << line.c_str();
        return line.empty();
    }

    FrameWidening widening_;
    unsigned long picture_offset_;
    unsigned long line_bytes_;
    bool straight_;
};

// What steers the demo: the signals, the keys typed on the terminal and
// those of every keyboard and gamepad, the virtual terminal's switching,
// and the display's going away. The signals' requests are read with those
// signals blocked, and the waits unblock them (ppoll, sigsuspend), so that
// none comes unseen. While the virtual terminal is switched away, or the
// program gave the console back for a stop, Next waits there, drawing
// nothing, and answers a redraw once it has the display again.
class ConsoleControls : public PlayControls {
public:
    ConsoleControls(FrameScreen& screen, int display) : screen_(screen), display_(display) {}

    std::int64_t Now() override { return MonotonicNow(); }

    // Until `deadline`, or until a signal arrives.
    void SleepUntil(std::int64_t deadline) override {
        const timespec at = TimeOf(deadline);
        clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &at, nullptr);
    }

    PlayCommand Next(std::int64_t deadline) override {
        sigset_t open;
        sigprocmask(SIG_BLOCK, &RequestSignals(), &open);
        const PlayCommand command = NextWithRequestsBlocked(deadline, open);
        sigprocmask(SIG_SETMASK, &open, nullptr);
        return command;
    }

    void Shown(FrameNumber, int, bool) override {}

    // Takes the display and the input devices: at once, or where the
    // virtual terminal it was started on is not the one shown, once it
    // is. False if it was asked to stop first, or the display failed.
    bool Start() {
        sigset_t open;
        sigprocmask(SIG_BLOCK, &RequestSignals(), &open);
        const PlayCommand command = terminal.Shown() ? Resume() : AwayUntilShown(open);
        sigprocmask(SIG_SETMASK, &open, nullptr);
        return command.kind != PlayCommand::Kind::stop;
    }
    // Why it stopped, if something failed.
    const std::string& failure() const { return failure_; }

private:
    static constexpr std::int64_t kLookEvery = 500'000'000;
    static constexpr PlayCommand kStop{PlayCommand::Kind::stop};
    static constexpr PlayCommand kRedraw{PlayCommand::Kind::redraw};

    static timespec TimeOf(std::int64_t nanoseconds) {
        return {static_cast<time_t>(nanoseconds / 1'000'000'000), static_cast<long>(nanoseconds % 1'000'000'000)};
    }

    PlayCommand NextWithRequestsBlocked(std::int64_t deadline, const sigset_t& open) {
        for (;;) {
            if (StopRequested() != 0 || !failure_.empty()) return kStop;
            const SignalRequests asked = TakeSignalRequests();
            if (asked.stop_for_a_while) {
                GiveBackForAWhile();
                StopForAWhile();
                return TakeBack(open);
            }
            if (asked.continued) return TakeBack(open);
            if (asked.release) {
                screen_.Suspend(screen_failure_);
                input_.LetGo();
                // A switch that no one asked for (the signal sent by hand)
                // is refused: the program goes on.
                return terminal.Release() ? AwayUntilShown(open) : Resume();
            }
            if (asked.acquire) terminal.Acquire();
            const PlayCommand pressed = Pressed();
            if (pressed.kind != PlayCommand::Kind::none) return pressed;
            const std::int64_t now = Now();
            if (now >= next_look_) {
                Look();
                next_look_ = now + kLookEvery;
                continue;
            }
            if (now >= deadline) return {};
            Wait(deadline < next_look_ ? deadline : next_look_, open);
        }
    }

    // The next key typed or pressed that gives a command; a switch of the
    // virtual terminal asked for is made.
    PlayCommand Pressed() {
        for (;;) {
            if (unread_.empty()) {
                unread_ = std::string_view(typed_, terminal.Typed(typed_, sizeof typed_));
                if (unread_.empty()) break;
            }
            const PlayCommand command = TypedCommand(unread_);
            if (command.kind != PlayCommand::Kind::none) return command;
        }
        for (KeyAction action = input_.Read(); action.command.kind != PlayCommand::Kind::none || action.console != 0;
             action = input_.Read()) {
            if (action.console == 0) return action.command;
            terminal.SwitchTo(action.console);
        }
        return {};
    }

    // Every half second: whether the display is still there; the input
    // devices plugged in since, or none while the program is in its
    // terminal's background, where the keys are the shell's.
    void Look() {
        struct stat status {};
        if (fstat(display_, &status) == 0 && status.st_nlink == 0) {
            display_given_back = true;  // nothing is left to put back
            failure_ = "the display went away";
            return;
        }
        if (terminal.InBackground()) {
            input_.LetGo();
        } else {
            input_.Scan();
        }
    }

    void Wait(std::int64_t until, const sigset_t& open) {
        pollfd ready[InputDevices::kMostDevices + 1];
        int count = input_.Descriptors(ready);
        const int keys = terminal.KeysDescriptor();
        if (keys >= 0) ready[count++] = {keys, POLLIN, 0};
        const std::int64_t left = until - Now();
        const timespec timeout = TimeOf(left > 0 ? left : 0);
        ppoll(ready, static_cast<nfds_t>(count), &timeout, &open);
    }

    void GiveBackForAWhile() {
        screen_.Suspend(screen_failure_);
        input_.LetGo();
        terminal.GiveBack();
    }

    // After a stop: the console taken again, and the display where its
    // virtual terminal is shown (else once it is switched back).
    PlayCommand TakeBack(const sigset_t& open) {
        failure_ = terminal.TakeAgain();
        if (!failure_.empty()) return kStop;
        return terminal.Shown() ? Resume() : AwayUntilShown(open);
    }

    PlayCommand Resume() {
        MessageLine failure;
        if (!screen_.Resume(failure)) {
            failure_ = failure.text();
            return kStop;
        }
        Look();
        return kRedraw;
    }

    // Switched away: waits for the switch back, a stop, or a stop for a
    // while, which gives the console back until it is continued.
    PlayCommand AwayUntilShown(const sigset_t& open) {
        for (;;) {
            if (StopRequested() != 0) return kStop;
            const SignalRequests asked = TakeSignalRequests();
            if (asked.stop_for_a_while) {
                terminal.GiveBack();
                StopForAWhile();
            }
            if (asked.stop_for_a_while || asked.continued) {
                failure_ = terminal.TakeAgain();
                if (!failure_.empty()) return kStop;
                if (terminal.Shown()) return Resume();
            }
            if (asked.acquire) {
                terminal.Acquire();
                return Resume();
            }
            sigsuspend(&open);
        }
    }

    FrameScreen& screen_;
    const int display_;
    InputDevices input_;
    std::int64_t next_look_ = 0;
    char typed_[64];
    std::string_view unread_;
    MessageLine screen_failure_;  // giving the framebuffer back cannot fail
    std::string failure_;
};

int Refuse(const std::string& shown, const std::string& reason) {
    std::fprintf(stderr, "%s: %s: %s\n", kProgram, shown.c_str(), reason.c_str());
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (!FillClosedStandardDescriptors(kProgram)) return 1;
    Options options;
    CommandLine line = FbCommandLine(options);
    const std::string fault = line.Read(argc, argv);
    if (!fault.empty()) return line.Refuse(fault);
    if (line.requested()) return line.Answer();

    const std::string device = DevicePath(options);
    const std::string shown = QuotedPath(device);
    OpenFramebuffer found;
    MessageLine reason;
    if (!OpenFramebufferDevice(device.c_str(), kCLibraryFramebufferCalls, SilentDevice::refused, found, reason))
        return Refuse(shown, Text(reason));
    if (!found.answered) return Refuse(shown, "not a framebuffer: a regular file");
    DisplayMode mode;
    if (!ReadDisplayMode(found.variable, found.fixed, mode, reason)) return Refuse(shown, Text(reason));
    const unsigned scale = ChosenScale(static_cast<unsigned>(options.scale.value_or(0)), mode.width, mode.height, reason);
    if (scale == 0) return Refuse(shown, Text(reason));
    const std::string opened =
        pages.Open(kCLibraryFramebufferCalls, found.descriptor, found.variable, mode, options.fps > 0);
    if (!opened.empty()) return Refuse(shown, opened);

    // A second program on the virtual terminal is refused before it says
    // anything more.
    CatchStopSignals(PutBack);
    std::string failure = terminal.Take(ReleaseSignal(), AcquireSignal());
    if (!failure.empty()) {
        PutBack();
        return Refuse(shown, failure);
    }

    MessageLine format;
    AppendPixelFormatName(format, mode.format);
    std::fprintf(stderr, "%s: %s %ux%u %u bpp %s%s, scale %u, %s\n", kProgram, shown.c_str(), mode.width,
                 mode.height, mode.format.bits_per_pixel, format.text(),
                 mode.format.direct_colour ? " direct colour" : "", scale, pages.Presentation().c_str());

    // In static storage: its table of widened pixels is 256 KB.
    static FramebufferScreen screen(mode, CentredPicture(mode.width, mode.height, scale));
    ConsoleControls controls(screen, found.descriptor);
    if (controls.Start()) {
        SelectLinePrimitives();
        Player player;
        MessageLine screen_failure;
        if (!PlayPaced(player, screen, controls, options.fps, frame_in_memory, screen_failure))
            failure = screen_failure.text();
        else
            failure = controls.failure();
    } else {
        failure = controls.failure();
    }
    PutBack();
    if (!failure.empty()) return Refuse(shown, failure);
    if (StopRequested() != 0) DieOf(StopRequested());
    return 0;
}
