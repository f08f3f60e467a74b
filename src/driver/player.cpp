// The player's frame number, its moves and the seeking keys' targets.
#include "driver/player.h"

#include "driver/skip.h"

namespace {

// A seek is a replay: GoTo resets the demo and the position, then SkipFrames advances from the
// start to the target. PlayNext draws from there, moving position_ and next_frame_ together, and
// the two must stay in step. Targets are clamped to 0 through kLastFrame.
FrameNumber Clamped(FrameNumber frame) { return frame < 0 ? 0 : frame > kLastFrame ? kLastFrame : frame; }

}  // namespace

FrameNumber SeekTarget(Seek seek, FrameNumber shown, int frames_per_second) {
    shown = Clamped(shown);
    const FramePlace place = PlaceOf(shown);
    const int entry = place.position.entry;
    // Adding the length first keeps the remainder from going negative: with 10 entries, entry 0
    // gives 9.
    const int previous = (entry + playlist_length - 1) % playlist_length;
    switch (seek) {
    case Seek::next_entry: return Clamped(place.entry_start() + playlist[entry].frames);
    case Seek::previous_entry: return Clamped(place.entry_start() - playlist[previous].frames);
    case Seek::program_start: return 0;
    case Seek::second_back: return Clamped(shown - frames_per_second);
    case Seek::second_on: return Clamped(shown + frames_per_second);
    case Seek::frame_back: return Clamped(shown - 1);
    case Seek::frame_on: return Clamped(shown + 1);
    }
    return shown;
}

int Player::PlayNext(void* framebuffer) {
    // Read before the call, which may move position_ to the next entry.
    const int entry = position_.entry;
    PlayNextFrame(position_, framebuffer);
    ++next_frame_;
    return entry;
}

void Player::GoTo(FrameNumber frame) {
    frame = Clamped(frame);
    RestartDemo();
    position_ = {};
    SkipFrames(position_, frame);
    next_frame_ = frame;
}
