// playfield-fb: the demo on a Linux framebuffer in any true-colour or
// direct-colour mode of 16, 24 or 32 bits per pixel, each pixel of the
// picture a square of N x N pixels, centred between black borders, paced
// to a steady frame rate. In the demo's own mode (320x240 RGB565,
// 640-byte lines) the engine's rows go straight into the mapping, as
// playfield's do; in any other, each frame is rendered in memory and
// widened onto the display (any_display/frame_widening.h).
//
// It says on standard error, in one line, what it plays on and how. The
// screen is black before the first frame and after the last. It ends with
// q or Esc typed on its virtual terminal (status 0), or with SIGINT,
// SIGTERM, SIGHUP or SIGQUIT, of which it then dies, having put the display
// and the console back (display_pages.h, console_terminal.h).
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
#include "driver/linux/stop_signals.h"
#include "driver/paced_play.h"
#include "screen/screen.h"
#include "hosted/command_line.h"
#include "hosted/quoted_path.h"
#include "hosted/standard_descriptors.h"
#include "line/line_variants.h"

#include <time.h>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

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
    "Started on a virtual terminal, it puts the terminal in graphics mode while\n"
    "it plays; q or Esc typed there stops it, as do Ctrl+C, Ctrl+\\ (SIGQUIT),\n"
    "SIGTERM and SIGHUP.\n";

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

// The display and the console, reachable from the crash handler.
DisplayPages pages;
ConsoleTerminal terminal;

void PutBack() {
    pages.Restore();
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

// The stop signals and the keys typed on the virtual terminal.
class TerminalControls : public PlayControls {
public:
    std::int64_t Now() override { return MonotonicNow(); }

    // Until `deadline`, or until a signal arrives.
    void SleepUntil(std::int64_t deadline) override {
        const timespec at = {static_cast<time_t>(deadline / 1'000'000'000), static_cast<long>(deadline % 1'000'000'000)};
        clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &at, nullptr);
    }

    PlayCommand Next(std::int64_t deadline) override {
        for (;;) {
            if (StopRequested() != 0) return {PlayCommand::Kind::stop};
            if (terminal.QuitTyped(failure_) || !failure_.empty()) return {PlayCommand::Kind::stop};
            const std::int64_t now = Now();
            if (now >= deadline) return {};
            SleepUntil(deadline < now + kKeyPoll ? deadline : now + kKeyPoll);
        }
    }

    void Shown(FrameNumber, int, bool) override {}

    // Why the keys could no longer be read, if they could not.
    const std::string& failure() const { return failure_; }

private:
    static constexpr std::int64_t kKeyPoll = 20'000'000;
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

    MessageLine format;
    AppendPixelFormatName(format, mode.format);
    std::fprintf(stderr, "%s: %s %ux%u %u bpp %s%s, scale %u, %s\n", kProgram, shown.c_str(), mode.width,
                 mode.height, mode.format.bits_per_pixel, format.text(),
                 mode.format.direct_colour ? " direct colour" : "", scale, pages.Presentation().c_str());

    // In static storage: its table of widened pixels is 256 KB.
    static FramebufferScreen screen(mode, CentredPicture(mode.width, mode.height, scale));
    TerminalControls controls;
    CatchStopSignals(PutBack);
    std::string failure = terminal.Take();
    if (failure.empty()) failure = pages.Start();
    if (failure.empty()) {
        SelectLinePrimitives();
        Player player;
        MessageLine screen_failure;
        if (!PlayPaced(player, screen, controls, options.fps, frame_in_memory, screen_failure))
            failure = screen_failure.text();
        else
            failure = controls.failure();
    }
    PutBack();
    if (!failure.empty()) return Refuse(shown, failure);
    if (StopRequested() != 0) DieOf(StopRequested());
    return 0;
}
