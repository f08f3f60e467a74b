// Whether a framebuffer holds what the demo draws: the frames of the host
// renderer, as a device program stopped in the middle of a frame leaves
// them. The program writes each frame over the last, row after row from the
// top, each row from its first pixel to its last, so the framebuffer holds
// frame n + 1 up to some byte and frame n from there on: whole rows of two
// consecutive frames, and between them at most one row torn between the two.
#pragma once

#include <string>
#include <vector>

struct HostFrameMatch {
    bool found = false;
    long long frame = -1;   // n: the older frame, or the one frame the framebuffer holds whole
    int newer_rows = 0;     // rows of frame n + 1 above it, the torn row counted
    std::string rejection;  // when none is found: the frame that came closest
};

// Reads the first `frames` frames of `renderer` (a host build's
// playfield-render) once and finds for each of `framebuffers` the first
// frame, or pair of consecutive frames, that explains it; the matches are in
// the order of `framebuffers`.
std::vector<HostFrameMatch> MatchHostFrames(const std::string& renderer, const std::vector<std::string>& framebuffers,
                                            long long frames);
