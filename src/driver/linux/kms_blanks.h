// When a frame flipped onto a DRM card shows: at the first vertical blank
// at or after the moment it is due, never before it, the blanks known from
// the card. On a card that times its blanks (it answers for the CRTC's
// count and time of blanks) they lie a period apart from the last one
// seen: the time of each flip's completion event is one, and the period is
// the mode's, then the one measured between the first blank seen and the
// last, once they are a blank or more apart. A flip is asked for half a
// period before the blank it is meant for: after the blank before it, and
// with time to spare before its own; a frame asked for too late for its
// blank (a quarter of a period before it) goes to the next one. On a card
// that does not time its blanks, a flip shows when the card takes it, and
// is asked for at its due time. It allocates nothing and needs no C
// library.
#pragma once

#include <cstdint>

class BlankClock {
public:
    // The mode's time between blanks, in nanoseconds.
    explicit BlankClock(std::int64_t mode_period = 0) : mode_period_(mode_period), period_(mode_period) {}

    // A blank the card reported: its time on the monotonic clock and the
    // card's count of blanks at it. Its first report makes the clock timed.
    void Seen(std::int64_t time, std::uint64_t count);
    // Forgets the blanks seen (after the display was given back).
    void Forget() { timed_ = false; }

    bool timed() const { return timed_; }
    std::int64_t period() const { return period_; }

    // The first blank at or after `time`, where the blanks are timed.
    std::int64_t FirstAtOrAfter(std::int64_t time) const;
    // The blank the frame due at `due`, asked for no sooner than `now`, is
    // meant for: where the blanks are not timed, the later of the two.
    std::int64_t Target(std::int64_t due, std::int64_t now) const;
    // When to ask for the flip meant for `target`.
    std::int64_t AskAt(std::int64_t target) const { return timed_ ? target - period_ / 2 : target; }

private:
    std::int64_t mode_period_;
    std::int64_t period_;
    bool timed_ = false;
    std::int64_t first_time_ = 0, last_time_ = 0;
    std::uint64_t first_count_ = 0;
};
