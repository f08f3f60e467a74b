// The paced loop.
#include "driver/paced_play.h"

#include "driver/frame_pacer.h"

namespace {

// Each pass drains the pending commands, then draws the next frame, sleeps until its wake-up time
// and shows it. The first frame, seeks and redraws take a shorter path through ShowNextAtOnce,
// which does not sleep. Both paths call NextWakeUp before Show, which hands the pacer's due time
// to the screen. The entry from the last draw is kept so that a change of pause can be reported
// without a new frame.
constexpr int kUnpacedSecond = 60;

class Loop {
public:
    Loop(Player& player, FrameScreen& screen, PlayControls& controls, int fps, std::uint16_t* frame_in_memory,
         MessageLine& failure)
        : player_(player), screen_(screen), controls_(controls), frame_in_memory_(frame_in_memory),
          failure_(failure), pacer_(fps, screen.WaitsForBlank()), second_(fps > 0 ? fps : kUnpacedSecond) {}

    bool Run() {
        if (!ShowNextAtOnce()) return false;
        for (;;) {
            bool seeked = false;
            // Only the first wait of a paused pass lasts, up to 250 ms; later ones, and those
            // while playing, end now, so queued commands are taken without delaying a frame.
            for (std::int64_t wait_until = paused_ ? controls_.Now() + kPausedWaitNanoseconds : controls_.Now();;
                 wait_until = controls_.Now()) {
                const PlayCommand command = controls_.Next(wait_until);
                if (command.kind == PlayCommand::Kind::none) break;
                if (command.kind == PlayCommand::Kind::stop) return true;
                if (command.kind == PlayCommand::Kind::toggle_pause) {
                    SetPaused(!paused_);
                } else if (command.kind == PlayCommand::Kind::redraw) {
                    // Making the shown frame the next one lets the ordinary draw path repeat it.
                    player_.GoTo(player_.shown_frame());
                    if (!ShowNextAtOnce()) return false;
                    seeked = true;
                } else if (!SeeksOnlyWhilePaused(command.seek) || paused_) {
                    player_.GoTo(command.seek, second_);
                    if (!ShowNextAtOnce()) return false;
                    seeked = true;
                }
            }
            // A seek has already shown its frame, so the controls are read again before another is
            // drawn.
            if (paused_ || seeked) continue;
            // Running out of frames pauses instead of returning, so a seek back still works.
            // Unpausing at the end simply pauses again here.
            if (!player_.has_next_frame()) {
                SetPaused(true);
                continue;
            }
            std::uint16_t* drawn = nullptr;
            if (!Draw(drawn)) return false;
            controls_.SleepUntil(pacer_.NextWakeUp(controls_.Now()));
            if (!Show(drawn)) return false;
        }
    }

private:
    bool Draw(std::uint16_t*& drawn) {
        std::uint16_t* straight = nullptr;
        if (!screen_.NextFrameMemory(straight, failure_)) return false;
        // A null pointer from the screen means it offers no memory to draw into, so the frame is
        // built in the caller's buffer.
        drawn = straight != nullptr ? straight : frame_in_memory_;
        entry_ = player_.PlayNext(drawn);
        return true;
    }

    bool Show(const std::uint16_t* drawn) {
        if (!screen_.Show(drawn, pacer_.due(), failure_)) return false;
        controls_.Shown(player_.shown_frame(), entry_, paused_);
        return true;
    }

    // The next frame drawn and shown now, the pace counted afresh from it.
    bool ShowNextAtOnce() {
        std::uint16_t* drawn = nullptr;
        if (!Draw(drawn)) return false;
        pacer_.Restart();
        // The result is dropped because nothing sleeps here; the call gives the restarted pacer
        // its first time.
        pacer_.NextWakeUp(controls_.Now());
        return Show(drawn);
    }

    void SetPaused(bool paused) {
        paused_ = paused;
        // Restarting on both pause and resume keeps the time spent paused out of the pace.
        pacer_.Restart();
        controls_.Shown(player_.shown_frame(), entry_, paused_);
    }

    Player& player_;
    FrameScreen& screen_;
    PlayControls& controls_;
    std::uint16_t* frame_in_memory_;
    MessageLine& failure_;
    FramePacer pacer_;
    const int second_;
    bool paused_ = false;
    int entry_ = 0;
};

}  // namespace

bool PlayPaced(Player& player, FrameScreen& screen, PlayControls& controls, int fps, std::uint16_t* frame_in_memory,
               MessageLine& failure) {
    Loop loop(player, screen, controls, fps, frame_in_memory, failure);
    return loop.Run();
}
