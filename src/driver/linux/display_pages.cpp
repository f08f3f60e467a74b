// Mapping the pages, presenting frames, restoring the display.
#include "driver/linux/display_pages.h"

#include "driver/kernel_result.h"
#include "driver/linux/failure_message.h"

#include <sys/ioctl.h>

#include <cerrno>
#include <cstring>

namespace {

// The result only points at the arrays in `ramps`: FBIOGETCMAP writes through it and FBIOPUTCMAP
// reads through it, so `ramps` must outlive the request. Entries start at index 0, and there is no
// transparency map.
fb_cmap ColourMapOf(ColourRamps& ramps) {
    return {0, ramps.entries, ramps.red, ramps.green, ramps.blue, nullptr};
}

}  // namespace

bool IsDrmFbdevEmulation(const fb_fix_screeninfo& fixed) {
    constexpr char kSuffix[] = "drmfb";
    constexpr std::size_t kSuffixLength = sizeof kSuffix - 1;
    // The id may fill its array without a closing null, so its length is bounded. For "i915drmfb"
    // the length is 9 and the last 5 bytes, from offset 4, are compared.
    const std::size_t length = strnlen(fixed.id, sizeof fixed.id);
    return length >= kSuffixLength && std::memcmp(fixed.id + length - kSuffixLength, kSuffix, kSuffixLength) == 0;
}

// The calls answer with a negated error number, and Failed reads errno, so the number is moved
// there: -22 becomes EINVAL.
bool DisplayPages::Ask(unsigned long request, void* argument) const {
    const long result = calls_->ioctl(descriptor_, request, argument);
    if (KernelCallFailed(result)) errno = static_cast<int>(-result);
    return !KernelCallFailed(result);
}

std::string DisplayPages::Open(const FramebufferCalls& calls, int descriptor, const fb_fix_screeninfo& fixed,
                               const fb_var_screeninfo& variable, const DisplayMode& mode, bool wait_for_blank) {
    calls_ = &calls;
    emulation_ = IsDrmFbdevEmulation(fixed);
    descriptor_ = descriptor;
    variable_ = variable;
    original_y_offset_ = mode.y_offset;
    format_ = mode.format;
    // The mode check (driver/display_mode.h) found the visible area within
    // the memory, so its offsets fit an unsigned long, and two pages are
    // compared with the memory without a product that could overflow.
    const unsigned long x_bytes = static_cast<unsigned long>(mode.x_offset) * (mode.format.bits_per_pixel / 8);
    // A visible row can be shorter than line_bytes_, the distance from one row's start to the
    // next. Clearing uses the first and stepping down uses the second.
    row_bytes_ = static_cast<unsigned long>(mode.width) * (mode.format.bits_per_pixel / 8);
    line_bytes_ = mode.line_bytes;
    height_ = mode.height;
    // From a page's first visible row to the end of its last.
    const unsigned long page_bytes = static_cast<unsigned long>(mode.height - 1) * mode.line_bytes + row_bytes_;

    // Two pages at rows 0 and `height` of the virtual area, where they fit
    // it and the memory and the driver pans by steps that reach both, but
    // for DRM's emulation.
    const bool fits = mode.virtual_height >= 2ULL * mode.height &&
                      mode.height <= mode.memory_bytes / (2ULL * mode.line_bytes);
    // A step of 0 means that the driver cannot pan vertically. A height of 480 can be reached by
    // steps of 8, but not by steps of 7.
    const bool steps = mode.y_pan_step != 0 && mode.height % mode.y_pan_step == 0;
    if (fits && steps && !emulation_) {
        // page_y_[0] keeps its initial 0, so the pages start at rows 0 and `height`, whatever
        // offset was visible before.
        pages_ = 2;
        page_y_[1] = mode.height;
        mapped_bytes_ = 2UL * mode.height * mode.line_bytes;
    } else {
        pages_ = 1;
        page_y_[0] = mode.y_offset;
        // The mapping begins at the start of the memory, so the rows above the visible area count
        // too. With y_offset 2, x_bytes 0, lines of 1024 bytes and 4 visible rows of 640, it is
        // 2048 + 3072 + 640 = 5760 bytes.
        mapped_bytes_ = static_cast<unsigned long>(mode.y_offset) * mode.line_bytes + x_bytes + page_bytes;
    }
    for (int p = 0; p < pages_; ++p)
        page_offset_[p] = static_cast<unsigned long>(page_y_[p]) * mode.line_bytes + x_bytes;

    const long address = calls.map(descriptor, mapped_bytes_);
    if (KernelCallFailed(address)) {
        errno = static_cast<int>(-address);
        return Failed("cannot be mapped");
    }
    // Set only once the mapping has worked; Restore takes a null memory_ to mean that there is
    // nothing to put back.
    memory_ = reinterpret_cast<unsigned char*>(address);

    unsigned zero = 0;
    // One trial wait settles the choice for the whole run: a driver that refuses it is not asked
    // again.
    waits_for_blank_ = wait_for_blank && Ask(FBIO_WAITFORVSYNC, &zero);
    return "";
}

// Emulation needs no mention in the two-page case, since Open gives it one page.
std::string DisplayPages::Presentation() const {
    if (pages_ == 2)
        return waits_for_blank_ ? "double-buffered by panning at vertical blank" : "double-buffered by panning";
    const std::string in_place = waits_for_blank_ ? "drawn in place after vertical blank" : "drawn in place";
    return emulation_ ? "DRM's fbdev emulation, " + in_place : in_place;
}

std::string DisplayPages::Start() {
    if (format_.direct_colour) {
        FillColourRamps(format_, linear_maps_);
        // The number of entries to read must be set before the request, and it equals the number
        // about to be replaced, so Restore can put back every one.
        found_maps_.entries = linear_maps_.entries;
        fb_cmap found = ColourMapOf(found_maps_);
        if (!Ask(FBIOGETCMAP, &found)) return Failed("cannot read the colour maps");
        fb_cmap linear = ColourMapOf(linear_maps_);
        if (!Ask(FBIOPUTCMAP, &linear)) return Failed("cannot set the colour maps");
        ramps_loaded_ = true;
    }
    // The pages are cleared before the pan, so the first one comes into view already black.
    Blacken();
    if (pages_ == 2) {
        // Page 0 is shown, so drawing starts in the hidden page 1. With a single page drawing_
        // stays 0.
        drawing_ = 1;
        return Pan(page_y_[0]);
    }
    return "";
}

void DisplayPages::Blacken() const {
    for (int p = 0; p < pages_; ++p)
        for (unsigned y = 0; y < height_; ++y) std::memset(memory_ + page_offset_[p] + y * line_bytes_, 0, row_bytes_);
}

std::string DisplayPages::Pan(unsigned y_offset) {
    // Working on a copy keeps variable_ as it was found, for the next pan and for Restore.
    fb_var_screeninfo pan = variable_;
    pan.yoffset = y_offset;
    if (!Ask(FBIOPAN_DISPLAY, &pan)) return Failed("cannot pan the display");
    panned_ = true;
    return "";
}

// With two pages this does nothing, because AfterDrawing has already waited.
std::string DisplayPages::BeforeDrawing() {
    unsigned zero = 0;
    if (pages_ == 1 && waits_for_blank_ && !Ask(FBIO_WAITFORVSYNC, &zero))
        return Failed("cannot wait for the vertical blank");
    return "";
}

std::string DisplayPages::AfterDrawing() {
    if (pages_ == 1) return "";
    const std::string failure = Pan(page_y_[drawing_]);
    if (!failure.empty()) return failure;
    // The pages swap only after a pan that worked. After page 1 is panned into view drawing_
    // becomes 0, and the wait below lets the screen leave page 0 before the next frame is drawn
    // there.
    drawing_ = 1 - drawing_;
    unsigned zero = 0;
    if (waits_for_blank_ && !Ask(FBIO_WAITFORVSYNC, &zero))
        return Failed("cannot wait for the vertical blank");
    return "";
}

void DisplayPages::Restore() {
    if (memory_ == nullptr) return;
    // Black goes in before the pan and the colour maps, so no demo frame is seen through the
    // restored maps. Failures below are ignored, and each step runs whatever became of the one
    // before.
    Blacken();
    if (panned_) {
        fb_var_screeninfo back = variable_;
        back.yoffset = original_y_offset_;
        Ask(FBIOPAN_DISPLAY, &back);
    }
    if (ramps_loaded_) {
        fb_cmap found = ColourMapOf(found_maps_);
        Ask(FBIOPUTCMAP, &found);
    }
}
