// A one-line progress bar on standard error, drawn only when standard
// error is a terminal, redrawn only when what it shows changes.
#pragma once

#include "driver/frame_number.h"

#include <string>

class ProgressBar {
public:
    explicit ProgressBar(FrameNumber total);
    // `done` of `total` steps are complete; `label` names the current one.
    void Update(FrameNumber done, const char* label);
    // Ends the bar's line so that later messages start on their own.
    void Finish();

private:
    FrameNumber total_;
    bool shown_;
    bool drawn_ = false;
    int last_percent_ = -1;
    std::string last_label_;
};
