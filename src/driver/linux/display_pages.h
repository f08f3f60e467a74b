// The framebuffer memory playfield-fb draws in, and how a drawn frame
// reaches the screen. Where the virtual area holds two visible areas and
// the driver pans, frames are drawn into the hidden one, which is then
// panned into view (FBIOPAN_DISPLAY): the screen never shows a frame being
// drawn. Elsewhere frames are drawn in place, into the visible area. Where
// the driver answers FBIO_WAITFORVSYNC, each pan is followed, and each
// frame drawn in place preceded, by a wait for the vertical blank.
//
// DRM's emulation of the old interface on a KMS card (a fixed-information
// id ending in "drmfb") is never panned: on some kernels it shows a page
// panned to as black. Its frames are drawn in place.
//
// In a direct-colour mode the driver's colour maps are replaced by linear
// ramps (any_display/colour_ramps.h) while the demo plays.
#pragma once

#include "any_display/colour_ramps.h"
#include "driver/display_mode.h"
#include "driver/framebuffer_start.h"

#include <linux/fb.h>

#include <string>

// Whether the framebuffer that answered `fixed` is DRM's emulation.
bool IsDrmFbdevEmulation(const fb_fix_screeninfo& fixed);

class DisplayPages {
public:
    // Maps the memory the pages need on the open framebuffer `descriptor`
    // through `calls` (its ioctl and its map, which stay in use), which
    // answered `fixed` and `variable`, read as `mode`, and chooses how to
    // present:
    // waiting for vertical blank only if `wait_for_blank`. Returns an empty
    // string, or one line saying what failed.
    std::string Open(const FramebufferCalls& calls, int descriptor, const fb_fix_screeninfo& fixed,
                     const fb_var_screeninfo& variable, const DisplayMode& mode, bool wait_for_blank);

    // How frames reach the screen, in words: "double-buffered by panning",
    // "DRM's fbdev emulation, drawn in place after vertical blank".
    std::string Presentation() const;
    bool waits_for_blank() const { return waits_for_blank_; }

    // Makes every page black and shows the first; in a direct-colour mode,
    // loads the linear colour maps first. Returns an empty string, or one
    // line saying what failed.
    std::string Start();

    // The top left pixel of the visible area the next frame is drawn in.
    unsigned char* Drawing() const { return memory_ + page_offset_[drawing_]; }

    // Before a frame is drawn in place: waits for the vertical blank where
    // that was chosen. After a frame is drawn: pans it into view. Each
    // returns an empty string, or one line saying what failed.
    std::string BeforeDrawing();
    std::string AfterDrawing();

    // Makes every page black, shows the area that was visible at Open and
    // puts back the colour maps found there. Only system calls and memory
    // writes, so a signal handler may call it.
    void Restore();

private:
    std::string Pan(unsigned y_offset);
    // Makes the visible area of every page black, and no byte beside it.
    void Blacken() const;
    // The ioctl `request` with `argument`: true if the driver did it, else
    // errno holds the driver's error.
    bool Ask(unsigned long request, void* argument) const;

    const FramebufferCalls* calls_ = nullptr;
    int descriptor_ = -1;
    fb_var_screeninfo variable_{};
    unsigned char* memory_ = nullptr;
    unsigned long mapped_bytes_ = 0;
    unsigned long row_bytes_ = 0;   // of a visible row
    unsigned long line_bytes_ = 0;
    unsigned height_ = 0;
    unsigned long page_offset_[2] = {};
    unsigned page_y_[2] = {};
    int pages_ = 1;
    int drawing_ = 0;
    bool panned_ = false;
    bool emulation_ = false;
    bool waits_for_blank_ = false;
    PixelFormat format_;
    bool ramps_loaded_ = false;
    unsigned original_y_offset_ = 0;
    ColourRamps found_maps_;
    ColourRamps linear_maps_;
};
