// The one loop of every program that shows the demo at a steady rate (the
// viewer, playfield-fb): the player's frames drawn and shown on a screen
// (any_display/frame_screen.h), paced (driver/frame_pacer.h), with the
// program's controls read between frames. Space-bar pauses, seeks and stops
// come from the controls as commands; the seeks that step a frame or a
// second act only while paused. The player holds on its last frame, paused,
// once it has played kLastFrame. It allocates nothing and needs no C
// library: the program gives it its clock, its sleep and its input.
#pragma once

#include "any_display/frame_screen.h"
#include "driver/player.h"
#include "text/message_line.h"

#include <cstdint>

// What a program's controls ask of the loop. A redraw draws and shows the
// frame shown once more, the pace counted afresh from it: for a display
// given back and taken again (FrameScreen::Suspend, Resume) while the
// controls waited, which shows nothing of the demo until then.
struct PlayCommand {
    enum class Kind { none, stop, toggle_pause, seek, redraw } kind = Kind::none;
    Seek seek = Seek::program_start;
};

// Whether `seek` acts only while the demo is paused.
constexpr bool SeeksOnlyWhilePaused(Seek seek) {
    return seek == Seek::second_back || seek == Seek::second_on || seek == Seek::frame_back || seek == Seek::frame_on;
}

// The program's side of the loop.
class PlayControls {
public:
    // The time now on the monotonic clock, in nanoseconds.
    virtual std::int64_t Now() = 0;
    // Sleeps until `deadline` (as Now), or less where a signal wakes it.
    virtual void SleepUntil(std::int64_t deadline) = 0;
    // The next command given since the last call, waiting for one until
    // `deadline` at the most; none if there is none by then.
    virtual PlayCommand Next(std::int64_t deadline) = 0;
    // Told after each frame shown and each change of pause: the frame
    // shown, the playlist entry that played it, whether the demo is paused.
    virtual void Shown(FrameNumber frame, int entry, bool paused) = 0;

protected:
    ~PlayControls() = default;
};

// How long a paused loop waits for a command before it looks again.
inline constexpr std::int64_t kPausedWaitNanoseconds = 250'000'000;

// Plays from the player's next frame at `fps` frames a second (0: as fast
// as the processor allows), a second being `fps` frames (60 unpaced) for
// the seeks, until the controls stop it (true) or the screen fails (false,
// with its line in `failure`). `frame_in_memory` holds a frame
// (kScreenWidth x kScreenHeight pixels) where the screen takes it from
// memory: after Shown it holds the frame shown.
bool PlayPaced(Player& player, FrameScreen& screen, PlayControls& controls, int fps, std::uint16_t* frame_in_memory,
               MessageLine& failure);
