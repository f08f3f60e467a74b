// Whether a screen holds what the demo draws: the frames of the host
// renderer, as a device program stopped in the middle of a frame leaves
// them. A screen other than the demo's own shows each frame's pixel as a
// square of scale x scale pixels, the picture between black borders, and
// each channel in as many bits as the screen has for it, widened by bit
// replication. A program writes each frame over the last, from the top
// down, each frame row as its band of scale screen rows (one row at scale
// 1), each of them from its first pixel to its last: so the screen holds
// whole bands of two consecutive frames, frame n + 1 above frame n, and
// between them at most one band torn between the two, in each of its rows
// frame n + 1 up to some pixel and frame n from there on. A screen the
// kernel copies from the program's drawing at its own pace (DRM's fbdev
// emulation) may instead hold each pixel of either frame, as the copy and
// the drawing overtake each other, back and forth, in any row.
#pragma once

#include "screen/screen.h"

#include <string>
#include <vector>

// How a screen shows the demo's frames.
struct ScreenView {
    int width = kScreenWidth, height = kScreenHeight;
    int left = 0, top = 0;  // of the picture
    int scale = 1;
    // The bits the screen has for red, green and blue (at most 8).
    int red_bits = 5, green_bits = 6, blue_bits = 5;
};

// What a screen showed: width x height pixels of three bytes, red, green
// and blue, row after row (a binary PPM's pixels); each channel's top bits
// are the screen's, as many as its view says.
struct ScreenGrab {
    ScreenView view;
    std::string rgb;
};

// A framebuffer in the demo's own mode (320x240 RGB565, 640-byte rows,
// little-endian) as a grab.
ScreenGrab GrabOfDemoFramebuffer(const std::string& framebuffer);

// How a screen may hold two consecutive frames: frame n + 1 above frame
// n, or any pixel of either.
enum class RowOrder { newer_above_older, any };

struct HostFrameMatch {
    bool found = false;
    long long frame = -1;   // n: the older frame, or the one frame the screen holds whole
    int newer_rows = 0;     // the screen's rows holding frame n + 1 (above it, the torn band's counted)
    std::string rejection;  // when none is found: the frame that came closest, or what is wrong
};

// Reads the first `frames` frames of `renderer` (a host build's
// playfield-render) once and finds for each of `grabs` the first frame, or
// pair of consecutive frames in `order`, that explains it; the matches are
// in the order of `grabs`.
std::vector<HostFrameMatch> MatchHostFrames(const std::string& renderer, const std::vector<ScreenGrab>& grabs,
                                            long long frames, RowOrder order = RowOrder::newer_above_older);
