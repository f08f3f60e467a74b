// playfield-view: the demo in a desktop window. It plays the playlist
// exactly as the device does, into a framebuffer in memory, and shows each
// frame in an SDL window through the paced loop every program that shows
// frames shares (driver/paced_play.h); its keys seek to any frame, which
// the engine reaches at once, as playing would.
//
// Exit status: 0 when the user quits, 1 when no window can be opened or
// the usage asked for cannot be written, 2 for bad arguments (the reason
// and a line pointing to --help).
#include "driver/paced_play.h"
#include "frontends/player/demo_player.h"
#include "frontends/view/frame_rate_meter.h"
#include "frontends/view/frame_snapshot.h"
#include "frontends/view/view_options.h"
#include "frontends/view/view_window.h"
#include "hosted/interrupt_cleanup.h"
#include "hosted/standard_descriptors.h"

#define SDL_MAIN_HANDLED
#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <thread>

namespace {

constexpr std::int64_t kTitleInterval = 100'000'000;
constexpr std::int64_t kNoticeTime = 3'000'000'000;

std::int64_t MonotonicNow() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// The keys that seek; a held key repeats.
struct SeekKey {
    SDL_Keycode key;
    Seek seek;
};
constexpr SeekKey kSeekKeys[] = {
    {SDLK_PAGEDOWN, Seek::next_entry}, {SDLK_PAGEUP, Seek::previous_entry}, {SDLK_HOME, Seek::program_start},
    {SDLK_RIGHT, Seek::second_on},     {SDLK_LEFT, Seek::second_back},      {SDLK_PERIOD, Seek::frame_on},
    {SDLK_COMMA, Seek::frame_back},
};

// The window as the paced loop's screen: every frame uploaded from memory,
// then presented.
class WindowScreen : public FrameScreen {
public:
    explicit WindowScreen(ViewWindow& window) : window_(window) {}

    bool NextFrameMemory(std::uint16_t*& straight, MessageLine&) override {
        straight = nullptr;
        return true;
    }
    bool Show(const std::uint16_t* frame, std::int64_t, MessageLine&) override {
        window_.Upload(frame);
        window_.Present();
        return true;
    }
    bool WaitsForBlank() const override { return window_.presents_with_vsync(); }

private:
    ViewWindow& window_;
};

// The window's keys and title. Events are handled only between a present
// and the next render, so the frame in memory is always the frame on
// screen when a key is read.
class WindowControls : public PlayControls {
public:
    WindowControls(ViewWindow& window, const DemoPlayer& player) : window_(window), player_(player) {}

    std::int64_t Now() override { return MonotonicNow(); }

    void SleepUntil(std::int64_t deadline) override {
        std::this_thread::sleep_until(std::chrono::steady_clock::time_point(std::chrono::nanoseconds(deadline)));
    }

    PlayCommand Next(std::int64_t deadline) override {
        for (;;) {
            SDL_Event event;
            const std::int64_t left = deadline - Now();
            const bool got = left > 0 ? SDL_WaitEventTimeout(&event, static_cast<int>(left / 1'000'000) + 1) != 0
                                      : SDL_PollEvent(&event) != 0;
            if (!got) {
                // Repaints after an expose or a resize while paused.
                if (paused_) window_.Present();
                UpdateTitle();
                return {};
            }
            const PlayCommand command = Handle(event);
            if (command.kind != PlayCommand::Kind::none) return command;
        }
    }

    void Shown(FrameNumber frame, int entry, bool paused) override {
        if (!shown_once_) window_.Show();
        shown_once_ = true;
        if (paused != paused_) {
            meter_.Restart();
            title_due_ = true;
        }
        paused_ = paused;
        frame_ = frame;
        effect_name_ = playlist[entry].effect->name;
        if (!paused) meter_.Count(Now());
        // After the present, so that the title never runs ahead of the
        // picture.
        UpdateTitle();
    }

private:
    PlayCommand Handle(const SDL_Event& event) {
        if (event.type == SDL_QUIT) return {PlayCommand::Kind::stop};
        if (event.type == SDL_WINDOWEVENT && paused_) window_.Present();
        if (event.type != SDL_KEYDOWN) return {};
        const SDL_Keycode key = event.key.keysym.sym;
        const bool repeat = event.key.repeat != 0;
        for (const SeekKey& seek_key : kSeekKeys) {
            if (seek_key.key != key) continue;
            title_due_ = true;
            return {PlayCommand::Kind::seek, seek_key.seek};
        }
        if (key == SDLK_ESCAPE || key == SDLK_q) return {PlayCommand::Kind::stop};
        if (key == SDLK_SPACE && !repeat) return {PlayCommand::Kind::toggle_pause};
        if (key == SDLK_F12 && !repeat) {
            SaveFrameOnScreen();
        } else if (!repeat && (key == SDLK_F11 || ((key == SDLK_RETURN || key == SDLK_KP_ENTER) &&
                                                   (event.key.keysym.mod & KMOD_ALT)))) {
            window_.ToggleFullscreen();
        }
        return {};
    }

    void SaveFrameOnScreen() {
        const std::string name = FreeSnapshotName(frame_);
        const std::string error = SaveSnapshot(player_.frame(), name);
        if (error.empty()) {
            std::printf("playfield-view: saved %s\n", name.c_str());
            std::fflush(stdout);
            notice_ = "saved " + name;
        } else {
            std::fprintf(stderr, "playfield-view: %s\n", error.c_str());
            notice_ = "could not save the frame";
        }
        notice_until_ = Now() + kNoticeTime;
        title_due_ = true;
    }

    // Sets the title when something in it changed or, while playing, every
    // title interval.
    void UpdateTitle() {
        const std::int64_t now = Now();
        if (!title_due_ && now - title_time_ < kTitleInterval) return;
        title_due_ = false;
        title_time_ = now;
        char status[32];
        if (paused_)
            std::snprintf(status, sizeof status, "paused");
        else if (meter_.rate() == 0.0)
            std::snprintf(status, sizeof status, "-- fps");
        else
            std::snprintf(status, sizeof status, "%.1f fps", meter_.rate());
        char title[160];
        std::snprintf(title, sizeof title, "playfield-view - %s - frame %lld - %s", effect_name_, frame_, status);
        std::string full = title;
        if (now < notice_until_) full += " - " + notice_;
        window_.SetTitle(full);
    }

    ViewWindow& window_;
    const DemoPlayer& player_;
    FrameRateMeter meter_;
    bool shown_once_ = false;
    bool paused_ = false;
    FrameNumber frame_ = 0;
    const char* effect_name_ = "";
    bool title_due_ = true;
    std::int64_t title_time_ = 0;
    std::string notice_;
    std::int64_t notice_until_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
    if (!FillClosedStandardDescriptors("playfield-view")) return 1;
    // A saved line that cannot be printed (the reader of standard output
    // left) is lost, and the viewer plays on.
    ReportBrokenPipes();
    ViewOptions options;
    CommandLine line = ViewCommandLine(options);
    const std::string fault = line.Read(argc, argv);
    if (!fault.empty()) return line.Refuse(fault);
    if (line.requested()) return line.Answer();

    ViewWindow window;
    bool no_display = false;
    const std::string open_error = window.Open(options.scale, options.fullscreen, options.fps, no_display);
    if (no_display) {
        std::fprintf(stderr,
                     "playfield-view: no display to open a window on (SDL: %s); "
                     "to see the demo without a display, render it with playfield-render\n",
                     open_error.c_str());
        return 1;
    }
    if (!open_error.empty()) {
        std::fprintf(stderr, "playfield-view: %s\n", open_error.c_str());
        return 1;
    }

    DemoPlayer player;
    if (options.start) player.SkipTo(*options.start);
    WindowScreen screen(window);
    WindowControls controls(window, player);
    MessageLine failure;
    PlayPaced(player.player(), screen, controls, options.fps, player.frame(), failure);
    return 0;
}
