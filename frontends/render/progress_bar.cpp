// Drawing of the renderer's progress bar.
#include "frontends/render/progress_bar.h"

#include <unistd.h>

#include <cstdio>

namespace {
constexpr int kBarCells = 30;
}  // namespace

// A total below 1 becomes 1, which keeps the divisions in Update defined.
ProgressBar::ProgressBar(FrameNumber total) : total_(total > 0 ? total : 1), shown_(isatty(STDERR_FILENO) == 1) {}

void ProgressBar::Update(FrameNumber done, const char* label) {
    if (!shown_) return;
    const int percent = static_cast<int>(done * 100 / total_);
    // The last step is drawn even if nothing changed.
    if (percent == last_percent_ && last_label_ == label && done != total_) return;
    last_percent_ = percent;
    last_label_ = label;
    // Rounds down: 15 of 60 steps fill 7 of the 30 cells.
    const int filled = static_cast<int>(done * kBarCells / total_);
    const std::string bar = std::string(filled, '#') + std::string(kBarCells - filled, '.');
    // The carriage return redraws in place; padding the label wipes the end of a longer one.
    std::fprintf(stderr, "\r[%s] %3d%%  frame %lld of %lld  %-8s", bar.c_str(), percent, done, total_, label);
    std::fflush(stderr);
    drawn_ = true;
}

void ProgressBar::Finish() {
    if (drawn_) std::fputc('\n', stderr);
    drawn_ = false;
    last_percent_ = -1;
}
