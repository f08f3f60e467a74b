// The renderer's three tasks. Each returns an empty string on success, else
// one line saying what failed; whatever a failed task leaves under a final
// name is complete.
#pragma once

#include "driver/frame_number.h"

#include <string>

enum class FrameFormat { png_directory, png_file, rgb565, video };

// PNG and video pictures are the frames enlarged by a whole scale: every
// pixel a square of scale x scale pixels, so the picture stays sharp however
// a viewer or a video player shows it.
inline constexpr int kMaxOutputScale = 16;

struct FrameRun {
    FrameNumber start = 0;
    FrameNumber count = 1;
    FrameFormat format = FrameFormat::png_directory;
    std::string out;
    int scale = 1;  // for PNG and video, 1 to kMaxOutputScale
};

// Skips to frame `start` and writes frames start .. start + count - 1 to
// `out` in `format`.
std::string RenderFrames(const FrameRun& run);

// Writes the nine images as NAME.rgb565, the message as text.bin and the
// character table as TransTable1.bin, all exactly as compiled in.
std::string ExportAssets(const std::string& directory);

// Writes one PNG with a frame of each playlist entry side by side, in
// playlist order: the middle frame of the entry in the first cycle.
std::string WriteContactSheet(const std::string& path);
