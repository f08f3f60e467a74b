// The blanks of a card, from those it reported.
#include "driver/linux/kms_blanks.h"

namespace {

// The smallest whole n with n * divisor >= value, for a positive divisor.
std::int64_t CeilingOfQuotient(std::int64_t value, std::int64_t divisor) {
    const std::int64_t quotient = value / divisor;
    return quotient * divisor < value ? quotient + 1 : quotient;
}

}  // namespace

void BlankClock::Seen(std::int64_t time, std::uint64_t count) {
    // A period far from the mode's is a count that started again: the
    // blanks are measured from this one on.
    const auto near_the_modes = [this](std::int64_t period) {
        return period > mode_period_ - mode_period_ / 10 && period < mode_period_ + mode_period_ / 10;
    };
    std::int64_t measured = 0;
    if (timed_ && count > first_count_)
        measured = (time - first_time_) / static_cast<std::int64_t>(count - first_count_);
    if (!timed_ || (count != first_count_ && !near_the_modes(measured))) {
        timed_ = true;
        first_time_ = time;
        first_count_ = count;
        period_ = mode_period_;
    } else if (count != first_count_) {
        period_ = measured;
    }
    last_time_ = time;
}

std::int64_t BlankClock::FirstAtOrAfter(std::int64_t time) const {
    return last_time_ + CeilingOfQuotient(time - last_time_, period_) * period_;
}

std::int64_t BlankClock::Target(std::int64_t due, std::int64_t now) const {
    if (!timed_) return due > now ? due : now;
    const std::int64_t soonest = now + period_ / 4;
    return FirstAtOrAfter(due > soonest ? due : soonest);
}
