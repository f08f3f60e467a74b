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
// screen is black before the first frame and after the last. It ends with
// q or Esc typed on its virtual terminal (status 0), or with SIGINT,
// SIGTERM, SIGHUP or SIGQUIT, of which it then dies, having put the display
// and the console back (kms_screen.h, display_pages.h, console_terminal.h).
// --list-modes lists the card's modes on standard output, one a line, and
// ends (status 0).
//
// Exit status: 1 when the device cannot be used (missing, no display, a
// display another program holds, a mode it cannot draw or that is not
// there, a visible area smaller than 320x240, a scale that does not fit)
// or fails after start, or the usage cannot be written, with one line on
// standard error; 2 for bad arguments (the reason and a line pointing to
// --help).
#include "driver/display_mode.h"
#include "any_display/frame_widening.h"
#include "any_display/picture_placement.h"
#include "driver/framebuffer_start.h"
#include "driver/linux/console_terminal.h"
#include "driver/linux/display_pages.h"
#include "driver/linux/framebuffer.h"
#include "driver/linux/kms_card.h"
#include "driver/linux/kms_screen.h"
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
    "Started on a virtual terminal, it puts the terminal in graphics mode while\n"
    "it plays; q or Esc typed there stops it, as do Ctrl+C, Ctrl+\\ (SIGQUIT),\n"
    "SIGTERM and SIGHUP.\n"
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

// The display and the console, reachable from the crash handler.
KmsScreen* card_screen = nullptr;
DisplayPages pages;
ConsoleTerminal terminal;

void PutBack() {
    if (card_screen != nullptr) card_screen->Restore();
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

// Plays on `screen` once the display has been taken (`display.Start()`),
// until the keys, a signal or a failure end it; puts the display and the
// console back on every way out.
template <typename Display>
int Play(Display& display, FrameScreen& screen, const std::string& shown, int fps) {
    TerminalControls controls;
    CatchStopSignals(PutBack);
    std::string failure = terminal.Take();
    if (failure.empty()) failure = display.Start();
    if (failure.empty()) {
        SelectLinePrimitives();
        Player player;
        MessageLine screen_failure;
        if (!PlayPaced(player, screen, controls, fps, frame_in_memory, screen_failure))
            failure = screen_failure.text();
        else
            failure = controls.failure();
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

    MessageLine format_name;
    AppendPixelFormatName(format_name, format->format);
    std::fprintf(stderr, "%s: %s %s %s %s, scale %u, page-flipped at vertical blank\n", kProgram, shown.c_str(),
                 card.connector_name.c_str(), ModeInWords(*mode).c_str(), format_name.text(), scale);
    return Play(screen, screen, shown, options.fps);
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

    MessageLine format;
    AppendPixelFormatName(format, mode.format);
    std::fprintf(stderr, "%s: %s %ux%u %u bpp %s%s, scale %u, %s\n", kProgram, shown.c_str(), mode.width,
                 mode.height, mode.format.bits_per_pixel, format.text(),
                 mode.format.direct_colour ? " direct colour" : "", scale, pages.Presentation().c_str());

    // In static storage: its table of widened pixels is 256 KB.
    static FramebufferScreen screen(mode, CentredPicture(mode.width, mode.height, scale));
    return Play(pages, screen, shown, options.fps);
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
