// playfield-fb: the demo on a Linux display, each pixel of the picture a
// square of N x N pixels, centred between black borders, paced to a steady
// frame rate. On a DRM card (KMS) it takes the display (DRM master) and
// shows each frame by a page flip at the vertical blank
// (driver/linux/kms_screen.h), in the mode the display is in, or one asked
// for; on the old framebuffer interface (/dev/fbN) it draws in whatever
// true-colour or direct-colour mode of 16, 24 or 32 bits per pixel the
// device is in (driver/linux/display_pages.h). Where the display holds the
// demo's own layout (320x240 RGB565, 640-byte lines) the engine's rows go
// straight into its memory, as playfield's do; elsewhere each frame is
// rendered in memory and widened onto the display
// (any_display/frame_widening.h).
//
// Which display: --device, else $FRAMEBUFFER, names one (a card or a
// framebuffer, told apart by the node); with neither, the first card
// (/dev/dri/card0 onward) with a display connected that it may take,
// else /dev/fb0.
//
// It says on standard error, in one line, what it plays on and how. The
// screen is black before the first frame and after the last. It is
// steered by the keys of its terminal and of every keyboard and gamepad
// (input_keys.h, input_devices.h): it ends with q or Esc, Start+Select or
// a gamepad's mode button (status 0), or with a signal whose default
// action ends a process, of which it then dies, having put the display
// and the console back (kms_screen.h, display_pages.h, console_terminal.h,
// stop_signals.h).
// --list-modes lists the card's modes on standard output, one a line, and
// ends (status 0).
//
// Exit status: 1 when the device cannot be used (missing, no display, a
// display another program holds, a mode it cannot draw or that is not
// there, a visible area smaller than 320x240, a scale that does not fit)
// or fails after start, or the usage cannot be written, with one line on
// standard error; 2 for bad arguments (the reason and a line pointing to
// --help).
#include "any_display/frame_widening.h"
#include "any_display/picture_placement.h"
#include "driver/display_mode.h"
#include "driver/framebuffer_start.h"
#include "driver/linux/console_terminal.h"
#include "driver/linux/display_pages.h"
#include "driver/linux/framebuffer.h"
#include "driver/linux/input_devices.h"
#include "driver/linux/kms_card.h"
#include "driver/linux/kms_screen.h"
#include "driver/linux/stop_signals.h"
#include "driver/paced_play.h"
#include "hosted/command_line.h"
#include "hosted/quoted_path.h"
#include "hosted/standard_descriptors.h"
#include "line/line_variants.h"
#include "screen/screen.h"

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
    "usage: playfield-fb [--device PATH] [--mode WIDTHxHEIGHT[@HZ]] [--scale N] [--fps N]\n"
    "       playfield-fb [--device PATH] --list-modes\n"
    "       playfield-fb --help | --version\n"
    "\n"
    "Plays the demo on a Linux display, every pixel of the picture a square of\n"
    "N x N pixels, centred between black borders. On a DRM card (KMS) it takes\n"
    "the display and shows each frame by a page flip at the vertical blank; on\n"
    "the old framebuffer interface it draws in any true-colour or direct-colour\n"
    "mode of 16, 24 or 32 bpp that the device is in.\n"
    "  --device PATH  the display: a card (/dev/dri/cardN) or a framebuffer\n"
    "                 (/dev/fbN); default: $FRAMEBUFFER where it is set, else the\n"
    "                 first card with a display connected that no other program\n"
    "                 holds, else " + std::string(kDefaultDevice) + "\n"
    "  --mode WIDTHxHEIGHT[@HZ]\n"
    "                 on a card, the first of the display's modes of that size\n"
    "                 (and refresh); default: the mode it is in, or, where it is\n"
    "                 off, its preferred mode\n"
    "  --list-modes   lists the card's modes, one a line, and ends\n"
    "  --scale N      1-" + std::to_string(kLargestDrawnScale) +
    " (default: the largest that fits the mode)\n"
    "  --fps N        frames per second, 0-" + std::to_string(kMaxFps) + " (default " +
    std::to_string(kDefaultFps) + "; 0 as fast as the processor allows),\n"
    "                 whatever the display's refresh rate\n"
    "keys, on its terminal or any keyboard: Space pause/resume, Page Down /\n"
    "      Page Up the next / previous playlist entry, Home the first frame;\n"
    "      while paused Right / Left one second on / back, . / , one frame on /\n"
    "      back; q or Esc stop, Ctrl+C stop, Alt+F1 to Alt+F12 switch to that\n"
    "      console\n"
    "buttons, on any gamepad: Start+Select or the mode button stop, south button\n"
    "      (A) pause/resume, shoulder buttons the next / previous playlist entry\n"
    "While it plays it holds every keyboard and gamepad it reads for itself, so\n"
    "that nothing pressed reaches a menu or a shell behind it, nor the console's\n"
    "own key handling, whose console switch and interrupt it does itself.\n"
    "Started on a virtual terminal, it puts it in graphics mode while it plays,\n"
    "gives the display back while another console is shown, and is the only one\n"
    "there. SIGTERM and every signal that ends a program put the display and\n"
    "the console back first; the suspend key is off, and kill -TSTP gives them\n"
    "back until it is continued.\n"
    "A display that a desktop holds is refused: run playfield-view there.\n";

struct Options {
    std::optional<std::string> device;
    std::optional<std::string> mode;
    bool list_modes = false;
    std::optional<long long> scale;
    int fps = kDefaultFps;
};

CommandLine FbCommandLine(Options& options) {
    CommandLine line(kProgram, kUsage);
    line.Text("--device", "path", options.device);
    line.Text("--mode", "size", options.mode);
    line.Flag("--list-modes", options.list_modes);
    line.Number("--scale", 1, kLargestDrawnScale, options.scale);
    line.Number("--fps", 0, kMaxFps, options.fps);
    return line;
}

// The device --device or $FRAMEBUFFER names, if either does.
std::optional<std::string> NamedDevice(const Options& options) {
    if (options.device) return options.device;
    const char* const named = std::getenv("FRAMEBUFFER");
    if (named != nullptr && *named != '\0') return named;
    return std::nullopt;
}

std::string Text(const MessageLine& line) { return line.text(); }

// The display and the console, reachable from the crash handler. The
// display is given back while the virtual terminal is switched away, for a
// stop and where it went away, and then left alone.
KmsScreen* card_screen = nullptr;
DisplayPages pages;
volatile bool display_given_back = true;  // until the display is started
ConsoleTerminal terminal(kProgram);

void PutBack() {
    if (!display_given_back) {
        if (card_screen != nullptr) card_screen->Restore();
        pages.Restore();
    }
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
        pages.Restore();
        return true;
    }
    bool Resume(MessageLine& failure) override { return Said(pages.Start(), failure); }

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

    // Waits until the virtual terminal it was started on is the one shown
    // (at once where it is, or where there is none), then takes the input
    // devices: false if it was asked to stop first.
    bool AwaitShown() {
        sigset_t open;
        sigprocmask(SIG_BLOCK, &RequestSignals(), &open);
        bool shown = false;
        while (!shown && StopRequested() == 0) {
            if (TakeSignalRequests().acquire) terminal.Acquire();
            shown = terminal.Shown();
            if (!shown) sigsuspend(&open);
        }
        sigprocmask(SIG_SETMASK, &open, nullptr);
        if (shown) Look();
        return shown;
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
                GiveTheDisplayBack();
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

    // The display given back while the program is away from it; a failure
    // ends it once it is back.
    void GiveTheDisplayBack() {
        MessageLine failure;
        if (!screen_.Suspend(failure)) failure_ = failure.text();
        display_given_back = true;
    }

    void GiveBackForAWhile() {
        GiveTheDisplayBack();
        input_.LetGo();
        terminal.GiveBack();
    }

    // After a stop: the console taken again, and the display where it was
    // given back and its virtual terminal is shown (else once it is
    // switched back); a stop it could not see (SIGSTOP) left the display
    // its own.
    PlayCommand TakeBack(const sigset_t& open) {
        failure_ = terminal.TakeAgain();
        if (!failure_.empty()) return kStop;
        if (!terminal.Shown()) {
            if (!display_given_back) GiveTheDisplayBack();
            input_.LetGo();
            return AwayUntilShown(open);
        }
        return display_given_back ? Resume() : kRedraw;
    }

    PlayCommand Resume() {
        MessageLine failure;
        display_given_back = false;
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
    std::string failure_;
};

int Refuse(const std::string& shown, const std::string& reason) {
    std::fprintf(stderr, "%s: %s: %s\n", kProgram, shown.c_str(), reason.c_str());
    return 1;
}

// Takes the terminal (console_terminal.h), the signals caught first, so
// that a second program on the virtual terminal is refused before it says
// anything more: an empty string, or the line that refuses.
std::string TakeTheTerminal() {
    CatchStopSignals(PutBack);
    return terminal.Take(ReleaseSignal(), AcquireSignal());
}

// Plays on `screen` once its virtual terminal is shown and the display has
// been taken (`display.Start()`), until the keys, a signal or a failure end
// it; puts the display and the console back on every way out. `descriptor`
// is the display's, watched for its going away.
template <typename Display>
int Play(Display& display, FrameScreen& screen, int descriptor, const std::string& shown, int fps) {
    ConsoleControls controls(screen, descriptor);
    std::string failure;
    if (controls.AwaitShown()) {
        display_given_back = false;
        failure = display.Start();
        if (failure.empty()) {
            SelectLinePrimitives();
            Player player;
            MessageLine screen_failure;
            if (!PlayPaced(player, screen, controls, fps, frame_in_memory, screen_failure))
                failure = screen_failure.text();
            else
                failure = controls.failure();
        }
    }
    PutBack();
    if (!failure.empty()) return Refuse(shown, failure);
    if (StopRequested() != 0) DieOf(StopRequested());
    return 0;
}

int ListModes(const CardDisplay& card, const std::string& shown) {
    for (const std::string& mode : ModeLines(card)) std::printf("%s\n", mode.c_str());
    if (std::fflush(stdout) != 0) return Refuse(shown, "the modes cannot be written");
    return 0;
}

// The demo on the card open in `card`, whose display is ours.
int PlayOnCard(const CardDisplay& card, const std::string& shown, const Options& options,
               const std::optional<ModeRequest>& request) {
    std::string reason;
    const drm_mode_modeinfo* const mode = ChosenMode(card, request, reason);
    if (mode == nullptr) return Refuse(shown, reason);
    MessageLine scale_reason;
    const unsigned scale =
        ChosenScale(static_cast<unsigned>(options.scale.value_or(0)), mode->hdisplay, mode->vdisplay, scale_reason);
    if (scale == 0) return Refuse(shown, Text(scale_reason));
    const KmsFormat* const format = ChosenKmsFormat(card.formats.data(), static_cast<unsigned>(card.formats.size()));
    if (format == nullptr) return Refuse(shown, "its primary plane takes none of the pixel formats the demo is drawn in");

    // In static storage: its table of widened pixels is 256 KB.
    static KmsScreen screen(kCLibraryKmsCalls, card, *mode, *format, scale);
    const std::string opened = screen.Open();
    if (!opened.empty()) return Refuse(shown, opened);
    card_screen = &screen;
    const std::string taken = TakeTheTerminal();
    if (!taken.empty()) {
        PutBack();
        return Refuse(shown, taken);
    }

    MessageLine format_name;
    AppendPixelFormatName(format_name, format->format);
    std::fprintf(stderr, "%s: %s %s %s %s, scale %u, page-flipped at vertical blank\n", kProgram, shown.c_str(),
                 card.connector_name.c_str(), ModeInWords(*mode).c_str(), format_name.text(), scale);
    return Play(screen, screen, card.descriptor, shown, options.fps);
}

// The demo on the framebuffer at `device`, in the mode it is in.
int PlayOnFramebuffer(const std::string& device, const Options& options) {
    const std::string shown = QuotedPath(device);
    OpenFramebuffer found;
    MessageLine reason;
    if (!OpenFramebufferDevice(device.c_str(), kCLibraryFramebufferCalls, SilentDevice::refused, found, reason))
        return Refuse(shown, Text(reason));
    if (!found.answered) return Refuse(shown, "not a framebuffer: a regular file");
    if (options.list_modes || options.mode)
        return Refuse(shown, "a framebuffer of the old interface plays in the one mode it is in: modes are a card's");
    DisplayMode mode;
    if (!ReadDisplayMode(found.variable, found.fixed, mode, reason)) return Refuse(shown, Text(reason));
    const unsigned scale = ChosenScale(static_cast<unsigned>(options.scale.value_or(0)), mode.width, mode.height, reason);
    if (scale == 0) return Refuse(shown, Text(reason));
    const std::string opened =
        pages.Open(kCLibraryFramebufferCalls, found.descriptor, found.fixed, found.variable, mode, options.fps > 0);
    if (!opened.empty()) return Refuse(shown, opened);
    const std::string taken = TakeTheTerminal();
    if (!taken.empty()) {
        PutBack();
        return Refuse(shown, taken);
    }

    MessageLine format;
    AppendPixelFormatName(format, mode.format);
    std::fprintf(stderr, "%s: %s %ux%u %u bpp %s%s, scale %u, %s\n", kProgram, shown.c_str(), mode.width,
                 mode.height, mode.format.bits_per_pixel, format.text(),
                 mode.format.direct_colour ? " direct colour" : "", scale, pages.Presentation().c_str());

    // In static storage: its table of widened pixels is 256 KB.
    static FramebufferScreen screen(mode, CentredPicture(mode.width, mode.height, scale));
    return Play(pages, screen, found.descriptor, shown, options.fps);
}

}  // namespace

int main(int argc, char** argv) {
    if (!FillClosedStandardDescriptors(kProgram)) return 1;
    Options options;
    CommandLine line = FbCommandLine(options);
    const std::string fault = line.Read(argc, argv);
    if (!fault.empty()) return line.Refuse(fault);
    if (line.requested()) return line.Answer();
    std::optional<ModeRequest> request;
    if (options.mode) {
        request.emplace();
        if (!ReadModeRequest(*options.mode, *request))
            return line.Refuse("--mode takes WIDTHxHEIGHT or WIDTHxHEIGHT@HZ, not " + QuotedPath(*options.mode));
    }

    CardDisplay card;
    const std::optional<std::string> named = NamedDevice(options);
    if (named && kCLibraryKmsCalls.is_card(named->c_str()) != 1) return PlayOnFramebuffer(*named, options);
    if (named) {
        const std::string shown = QuotedPath(*named);
        std::string reason;
        const CardAnswer answer = OpenCard(kCLibraryKmsCalls, named->c_str(), card, reason);
        if (answer == CardAnswer::unusable) return Refuse(shown, reason);
        if (options.list_modes) return ListModes(card, shown);
        if (answer == CardAnswer::held) return Refuse(shown, HeldLine());
        return PlayOnCard(card, shown, options, request);
    }
    const std::optional<std::string> found = FirstCard(kCLibraryKmsCalls, options.list_modes, card);
    if (!found) return PlayOnFramebuffer(kDefaultDevice, options);
    if (options.list_modes) return ListModes(card, *found);
    return PlayOnCard(card, *found, options, request);
}
