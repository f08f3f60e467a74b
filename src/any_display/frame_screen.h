// A display that shows the demo's frames one at a time, as the paced loop
// (driver/paced_play.h) drives it: the seam every program that shows
// frames fills, on a framebuffer, through KMS or in a window. Each frame
// is drawn where the display says, then shown; failures are one line. It
// allocates nothing and needs no C library.
#pragma once

#include "text/message_line.h"

#include <cstdint>

class FrameScreen {
public:
    // Where the next frame is drawn: the display's own memory in the demo's
    // layout (320x240 RGB565 pixels, rows 640 bytes apart), for the engine
    // to draw straight into; or null, for a frame drawn in memory and
    // handed to Show. False, with one line appended to `failure`, if the
    // display failed.
    virtual bool NextFrameMemory(std::uint16_t*& straight, MessageLine& failure) = 0;

    // Shows the frame just drawn (in memory, or where NextFrameMemory
    // said), due at `due`, nanoseconds on the monotonic clock. False, with
    // one line appended to `failure`, if the display failed.
    virtual bool Show(const std::uint16_t* frame, std::int64_t due, MessageLine& failure) = 0;

    // Whether Show waits for the display's vertical blank.
    virtual bool WaitsForBlank() const = 0;

    // Gives the display back while the program is away from it (its
    // virtual terminal switched away): shows what was there before the
    // program took it, and draws nothing until Resume. True where there is
    // nothing to give back.
    virtual bool Suspend(MessageLine&) { return true; }
    // Takes the display again after Suspend; the next frame shows on it.
    virtual bool Resume(MessageLine&) { return true; }

protected:
    ~FrameScreen() = default;
};
