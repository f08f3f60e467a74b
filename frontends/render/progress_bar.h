// A one-line progress bar on standard error, drawn only when standard
// error is a terminal, redrawn only when what it shows changes.
#pragma once

#include <string>

class ProgressBar {
public:
    explicit ProgressBar(long long total);
    // `done` of `total` steps are complete; `label` names the current one.
    void Update(long long done, const char* label);
    // Ends the bar's line so that later messages start on their own.
    void Finish();

private:
    long long total_;
    bool shown_;
    bool drawn_ = false;
    int last_percent_ = -1;
    std::string last_label_;
};
