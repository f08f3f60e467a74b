// Saving the frame on screen as a PNG of exactly 320x240 in the working
// directory, under a name that no existing file has.
#pragma once

#include "driver/frame_number.h"

#include <cstdint>
#include <string>

// The name for a snapshot of frame `frame_number`:
// playfield-frame-NNNNNN.png, or playfield-frame-NNNNNN-K.png with the
// smallest K from 2 up when the plain name is taken.
std::string FreeSnapshotName(FrameNumber frame_number);

// Writes the 320x240 framebuffer to `path`, which it never replaces: a
// name taken meanwhile, even by a dangling link, fails. Returns an empty
// string on success, else one line saying what failed.
std::string SaveSnapshot(const std::uint16_t* framebuffer, const std::string& path);
