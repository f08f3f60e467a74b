// playfield-view: the demo in a desktop window. It plays the playlist
// exactly as the device does, into a framebuffer in memory, and shows each
// frame in an SDL window, paced to a steady frame rate; its keys seek to
// any frame, which the engine reaches at once, as playing would.
//
// Exit status: 0 when the user quits, 1 when no window can be opened or
// the usage asked for cannot be written, 2 for bad arguments (the reason
// and a line pointing to --help).
#include "frontends/view/frame_rate_meter.h"
#include "frontends/view/frame_seek.h"
#include "frontends/view/frame_snapshot.h"
#include "frontends/view/view_options.h"
#include "frontends/view/view_window.h"

#include "frontends/player/demo_player.h"

#include "hosted/frame_pacer.h"
#include "hosted/interrupt_cleanup.h"
#include "hosted/standard_descriptors.h"

#define SDL_MAIN_HANDLED
#include <SDL.h>

#include <cstdio>
#include <thread>

namespace {

constexpr auto kTitleInterval = std::chrono::milliseconds(100);
constexpr auto kNoticeTime = std::chrono::seconds(3);
constexpr int kPausedWaitMs = 250;

// The keys that seek, some only while the viewer is paused; a held key
// repeats.
struct SeekKey {
    SDL_Keycode key;
    Seek seek;
    bool paused_only;
};
constexpr SeekKey kSeekKeys[] = {
    {SDLK_PAGEDOWN, Seek::next_entry, false}, {SDLK_PAGEUP, Seek::previous_entry, false},
    {SDLK_HOME, Seek::program_start, false},  {SDLK_RIGHT, Seek::second_on, true},
    {SDLK_LEFT, Seek::second_back, true},     {SDLK_PERIOD, Seek::frame_on, true},
    {SDLK_COMMA, Seek::frame_back, true},
};

class Viewer {
public:
    Viewer(ViewWindow& window, const ViewOptions& options)
        // With vertical sync the present call does the final wait; waking
        // half a frame early keeps the timer from making it miss a blank.
        : window_(window),
          pacer_(options.fps, window.presents_with_vsync() && options.fps > 0
                                  ? std::chrono::nanoseconds(500'000'000 / options.fps)
                                  : PacingClock::duration::zero()),
          // Unpaced, a second is one at the default rate.
          frames_per_second_(options.fps > 0 ? options.fps : ViewOptions{}.fps),
          start_(options.start) {}

    void Run() {
        if (start_ > 0) player_.SkipTo(start_);
        RenderNextFrame();
        window_.Present();
        UpdateTitle();
        window_.Show();
        pacer_.NextWakeUp(PacingClock::now());
        while (!quit_) {
            SDL_Event event;
            if (paused_ && SDL_WaitEventTimeout(&event, kPausedWaitMs)) Handle(event);
            while (!quit_ && SDL_PollEvent(&event)) Handle(event);
            if (quit_) break;
            if (!paused_) {
                // A seek has rendered the frame to show next already.
                if (!seeked_) RenderNextFrame();
                std::this_thread::sleep_until(pacer_.NextWakeUp(PacingClock::now()));
                window_.Present();
                meter_.Count(PacingClock::now());
            } else {
                // Repaints after an expose, a resize or a seek.
                window_.Present();
            }
            seeked_ = false;
            // After the present, so that the title never runs ahead of
            // the picture.
            UpdateTitle();
        }
    }

private:
    // Renders the next frame of the playlist and hands it to the window.
    // Events are handled only between a present and the next render, so
    // the framebuffer always holds the frame on screen when a key is read.
    void RenderNextFrame() {
        player_.RenderNextFrame();
        window_.Upload(player_.frame());
    }

    long long FrameOnScreen() const { return player_.next_frame() - 1; }

    // Renders the frame `seek` goes to, for the next present.
    void SeekTo(Seek seek) {
        player_.SkipTo(SeekTarget(seek, FrameOnScreen(), frames_per_second_));
        RenderNextFrame();
        seeked_ = true;
        pacer_.Restart();
        title_due_ = true;
    }

    void Handle(const SDL_Event& event) {
        if (event.type == SDL_QUIT) {
            quit_ = true;
            return;
        }
        if (event.type != SDL_KEYDOWN) return;
        const SDL_Keycode key = event.key.keysym.sym;
        const bool repeat = event.key.repeat != 0;
        for (const SeekKey& seek_key : kSeekKeys) {
            if (seek_key.key != key || (seek_key.paused_only && !paused_)) continue;
            SeekTo(seek_key.seek);
            return;
        }
        if (key == SDLK_ESCAPE || key == SDLK_q) {
            quit_ = true;
        } else if (key == SDLK_SPACE && !repeat) {
            paused_ = !paused_;
            pacer_.Restart();
            meter_.Restart();
            title_due_ = true;
        } else if (key == SDLK_F12 && !repeat) {
            SaveFrameOnScreen();
        } else if (!repeat && (key == SDLK_F11 || ((key == SDLK_RETURN || key == SDLK_KP_ENTER) &&
                                                   (event.key.keysym.mod & KMOD_ALT)))) {
            window_.ToggleFullscreen();
        }
    }

    void SaveFrameOnScreen() {
        const std::string name = FreeSnapshotName(FrameOnScreen());
        const std::string error = SaveSnapshot(player_.frame(), name);
        if (error.empty()) {
            std::printf("playfield-view: saved %s\n", name.c_str());
            std::fflush(stdout);
            notice_ = "saved " + name;
        } else {
            std::fprintf(stderr, "playfield-view: %s\n", error.c_str());
            notice_ = "could not save the frame";
        }
        notice_until_ = PacingClock::now() + kNoticeTime;
        title_due_ = true;
    }

    // Sets the title when something in it changed or, while playing, every
    // title interval.
    void UpdateTitle() {
        const PacingClock::time_point now = PacingClock::now();
        if (!title_due_ && now - title_time_ < kTitleInterval) return;
        title_due_ = false;
        title_time_ = now;
        const long long frame = FrameOnScreen();
        char status[32];
        if (paused_)
            std::snprintf(status, sizeof status, "paused");
        else if (meter_.rate() == 0.0)
            std::snprintf(status, sizeof status, "-- fps");
        else
            std::snprintf(status, sizeof status, "%.1f fps", meter_.rate());
        char title[160];
        std::snprintf(title, sizeof title, "playfield-view - %s - frame %lld - %s",
                      player_.effect_name(), frame, status);
        std::string full = title;
        if (now < notice_until_) full += " - " + notice_;
        window_.SetTitle(full);
    }

    ViewWindow& window_;
    FramePacer pacer_;
    FrameRateMeter meter_;
    DemoPlayer player_;
    const int frames_per_second_;
    const int start_;
    bool paused_ = false;
    bool seeked_ = false;
    bool quit_ = false;
    bool title_due_ = true;
    PacingClock::time_point title_time_;
    std::string notice_;
    PacingClock::time_point notice_until_;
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

    Viewer viewer(window, options);
    viewer.Run();
    return 0;
}
