// Skipping frames of a motion by its period, with the motion's own
// per-frame step.
//
// A motion that joins its cycle of `period` frames within `period` frames
// of where it stands is `frames` frames on after as many steps as frames
// up to one period, then the rest of the frames modulo the period: never
// more than two periods of steps, however many frames.
#pragma once

#include <cstdint>

template <typename Step>
void SkipPeriodic(std::int64_t frames, std::int64_t period, Step step) {
    std::int64_t steps = frames <= period ? frames : period + (frames - period) % period;
    for (; steps > 0; --steps) step();
}
