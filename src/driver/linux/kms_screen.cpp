// Dumb buffers, page flips and their events, and the CRTC put back.
#include "driver/linux/kms_screen.h"

#include "driver/kernel_result.h"
#include "screen/screen.h"

#include <cerrno>
#include <cstring>

namespace {

// Runs one CRTC from taking to giving back: Open makes the buffers, Start lights the mode,
// NextFrameMemory and Show then take turns for each frame, and Restore undoes it. Three indices
// carry the state: FreeBuffer picks a buffer for drawing_, Show moves it to queued_ when the flip
// is accepted, and AwaitFlip moves it to on_screen_ when the completion event is read. At most one
// flip is outstanding. Kernel failures arrive as negative errno values, not through errno.
constexpr std::int64_t kSecond = 1'000'000'000;
// How long a flip may take to show before the card is taken for gone.
constexpr std::int64_t kFlipLimit = kSecond;

std::uint64_t Address(const void* pointer) { return reinterpret_cast<std::uintptr_t>(pointer); }

MessageLine& Said(MessageLine& failure, const char* what, long result) {
    return failure << what << ": " << std::strerror(static_cast<int>(-result));
}

std::string Failed(const char* what, long result) {
    return std::string(what) + ": " + std::strerror(static_cast<int>(-result));
}

// The colour depth the old ADDFB takes for `fourcc` (as the kernel maps
// bits and depth to a format), 0 where it has none.
unsigned LegacyDepth(std::uint32_t fourcc) {
    switch (fourcc) {
    case DRM_FORMAT_RGB565: return 16;
    // Both have depth 24 and are told apart by the bits per pixel sent along, 24 or 32; depth 32
    // in turn tells ARGB8888 from XRGB8888.
    case DRM_FORMAT_RGB888:
    case DRM_FORMAT_XRGB8888: return 24;
    case DRM_FORMAT_XRGB2101010: return 30;
    case DRM_FORMAT_ARGB8888: return 32;
    default: return 0;
    }
}

}  // namespace

KmsScreen::KmsScreen(const KmsCalls& calls, const CardDisplay& display, const drm_mode_modeinfo& mode,
                     const KmsFormat& format, unsigned scale)
    : calls_(calls), descriptor_(display.descriptor), crtc_(display.crtc), connector_(display.connector),
      mode_(mode), format_(format), scale_(scale), found_connectors_(display.found_connectors),
      found_(display.found), widening_(format.format, scale), blanks_(BlankPeriod(mode)) {
    found_.crtc_id = crtc_;
    // Points into this object's own copy of the list, which must not be resized while Restore may
    // still use it.
    found_.set_connectors_ptr = Address(found_connectors_.data());
    found_.count_connectors = static_cast<std::uint32_t>(found_connectors_.size());
    if (!Lit(display)) {
        found_.fb_id = 0;
        found_.mode_valid = 0;
        found_.count_connectors = 0;
    }
}

// Repeats a call that a signal cut short, so that a console switch or stop request is not reported
// as a display failure.
long KmsScreen::Ask(unsigned long request, void* argument) const {
    long result;
    do {
        result = calls_.ioctl(descriptor_, request, argument);
    } while (result == -EINTR || result == -EAGAIN);
    return result;
}

std::string KmsScreen::MakeBuffer(Buffer& buffer) {
    drm_mode_create_dumb dumb{};
    dumb.width = mode_.hdisplay;
    dumb.height = mode_.vdisplay;
    dumb.bpp = format_.format.bits_per_pixel;
    long result = Ask(DRM_IOCTL_MODE_CREATE_DUMB, &dumb);
    if (result < 0) return Failed("cannot make a buffer of the mode's size", result);
    // The driver chooses the pitch, which can exceed the visible row: 1366 pixels of 16 bits take
    // 2732 bytes, which may be rounded up to 2752. Rows must be stepped by it.
    buffer.handle = dumb.handle;
    buffer.pitch = dumb.pitch;
    buffer.size = dumb.size;

    drm_mode_fb_cmd2 framebuffer{};
    framebuffer.width = mode_.hdisplay;
    framebuffer.height = mode_.vdisplay;
    framebuffer.pixel_format = format_.fourcc;
    framebuffer.handles[0] = dumb.handle;
    framebuffer.pitches[0] = dumb.pitch;
    result = Ask(DRM_IOCTL_MODE_ADDFB2, &framebuffer);
    buffer.framebuffer = framebuffer.fb_id;
    // A driver may refuse ADDFB2 yet take the older call. Where the format has no legacy depth,
    // the first error stands and is reported below.
    if (result < 0 && LegacyDepth(format_.fourcc) != 0) {
        drm_mode_fb_cmd legacy{};
        legacy.width = mode_.hdisplay;
        legacy.height = mode_.vdisplay;
        legacy.pitch = dumb.pitch;
        legacy.bpp = format_.format.bits_per_pixel;
        legacy.depth = LegacyDepth(format_.fourcc);
        legacy.handle = dumb.handle;
        result = Ask(DRM_IOCTL_MODE_ADDFB, &legacy);
        buffer.framebuffer = legacy.fb_id;
    }
    if (result < 0) return Failed("cannot make a framebuffer of a buffer", result);

    // MAP_DUMB maps nothing itself: it returns the offset at which the card's descriptor is then
    // mapped.
    drm_mode_map_dumb map{};
    map.handle = dumb.handle;
    result = Ask(DRM_IOCTL_MODE_MAP_DUMB, &map);
    if (result < 0) return Failed("cannot map a buffer", result);
    const long address = calls_.map(descriptor_, static_cast<unsigned long>(dumb.size), map.offset);
    if (KernelCallFailed(address)) return Failed("cannot map a buffer", address);
    buffer.memory = reinterpret_cast<unsigned char*>(address);
    return "";
}

std::string KmsScreen::Open() {
    for (Buffer& buffer : buffers_) {
        const std::string failure = MakeBuffer(buffer);
        if (!failure.empty()) {
            if (buffer_count_ >= 2) break;  // two are enough
            return failure;
        }
        // Counted only once complete, so loops up to buffer_count_ never meet a half-made buffer.
        ++buffer_count_;
    }
    const Buffer& first = buffers_[0];
    const PicturePlacement place = CentredPicture(mode_.hdisplay, mode_.vdisplay, scale_);
    // In bytes: top 60, left 320, pitch 7680 and 32 bits a pixel give 60 * 7680 + 320 * 4 =
    // 462080.
    picture_offset_ = static_cast<unsigned long>(place.top) * first.pitch +
                      static_cast<unsigned long>(place.left) * (format_.format.bits_per_pixel / 8);
    straight_ = IsDemoPixel(format_.format) && scale_ == 1 && first.pitch == kScreenStrideBytes;
    return "";
}

long KmsScreen::SetCrtc(std::uint32_t framebuffer) {
    // The zeroed x and y show the framebuffer from its top left corner.
    drm_mode_crtc set{};
    set.crtc_id = crtc_;
    set.fb_id = framebuffer;
    set.set_connectors_ptr = Address(&connector_);
    set.count_connectors = 1;
    set.mode = mode_;
    set.mode_valid = 1;
    return Ask(DRM_IOCTL_MODE_SETCRTC, &set);
}

void KmsScreen::ReadBlankCount() {
    drm_crtc_get_sequence count{};
    count.crtc_id = crtc_;
    // If the call fails or the CRTC is inactive, AwaitFlip also leaves the flip events' times out
    // of the blank clock.
    card_times_blanks_ = Ask(DRM_IOCTL_CRTC_GET_SEQUENCE, &count) == 0 && count.active != 0;
    if (card_times_blanks_) blanks_.Seen(count.sequence_ns, count.sequence);
}

std::string KmsScreen::Start() {
    for (unsigned b = 0; b < buffer_count_; ++b) std::memset(buffers_[b].memory, 0, buffers_[b].size);
    // Set before the call, so that Restore acts both on the failure below and from a signal
    // handler that interrupts it.
    taken_ = true;
    const long set = SetCrtc(buffers_[0].framebuffer);
    if (set < 0) {
        Restore();
        return Failed("cannot show the mode on the connector", set);
    }
    on_screen_ = 0;
    ReadBlankCount();
    return "";
}

// With buffer 0 shown and 1 queued, a third buffer is free at once. With only two, it waits for
// the flip, after which 1 is shown and 0 is returned.
int KmsScreen::FreeBuffer(MessageLine& failure) {
    for (;;) {
        for (int b = 0; b < static_cast<int>(buffer_count_); ++b)
            if (b != on_screen_ && b != queued_) return b;
        if (!AwaitFlip(failure)) return -1;
    }
}

bool KmsScreen::NextFrameMemory(std::uint16_t*& straight, MessageLine& failure) {
    straight = nullptr;
    if (!straight_) return true;
    // The choice is kept in drawing_ until Show, which flips to this same buffer.
    drawing_ = FreeBuffer(failure);
    if (drawing_ < 0) return false;
    straight = reinterpret_cast<std::uint16_t*>(buffers_[drawing_].memory + picture_offset_);
    return true;
}

bool KmsScreen::AwaitFlip(MessageLine& failure) {
    while (queued_ >= 0) {
        const long readable = calls_.wait_readable(descriptor_, kFlipLimit);
        if (readable == -EINTR) continue;
        if (readable == 0) {
            failure << "the display showed no frame for a second";
            return false;
        }
        if (readable < 0) {
            Said(failure, "cannot wait for the display", readable);
            return false;
        }
        alignas(8) unsigned char events[1024];
        const long length = calls_.read(descriptor_, events, sizeof events);
        if (length == -EINTR || length == -EAGAIN) continue;
        if (length < 0) {
            Said(failure, "cannot read the display's events", length);
            return false;
        }
        // One read can return several events, each giving its own length. A length shorter than
        // the header ends the walk, since a zero would never advance it.
        for (long at = 0; at + static_cast<long>(sizeof(drm_event)) <= length;) {
            drm_event event;
            std::memcpy(&event, events + at, sizeof event);
            if (event.length < sizeof event) break;
            if (event.type == DRM_EVENT_FLIP_COMPLETE && at + static_cast<long>(sizeof(drm_event_vblank)) <= length) {
                drm_event_vblank flip;
                std::memcpy(&flip, events + at, sizeof flip);
                // With only one flip outstanding, the event must belong to queued_.
                on_screen_ = queued_;
                queued_ = -1;
                if (card_times_blanks_)
                    blanks_.Seen(static_cast<std::int64_t>(flip.tv_sec) * kSecond +
                                     static_cast<std::int64_t>(flip.tv_usec) * 1000,
                                 flip.sequence);
            }
            at += event.length;
        }
    }
    return true;
}

bool KmsScreen::Show(const std::uint16_t* frame, std::int64_t due, MessageLine& failure) {
    // Due within a blank of the frame before, at the same blank (as the
    // blanks were known then and now): that one shows there, and this one
    // not at all.
    if (blanks_.timed()) {
        // With blanks every 16 ms, frames due at 1 and 9 ms both fall to the blank at 16, so the
        // second is dropped; one due at 17 falls to 32 and is shown. The half-period tolerance
        // allows for the estimated blank times shifting between frames.
        const std::int64_t nearest = blanks_.FirstAtOrAfter(due);
        const std::int64_t apart = nearest > flipped_nearest_ ? nearest - flipped_nearest_ : flipped_nearest_ - nearest;
        if (flipped_ && due - flipped_due_ < blanks_.period() && apart < blanks_.period() / 2) {
            // Dropping counts as success and leaves the flipped_ values alone, so later frames are
            // still compared with the last one really flipped to.
            drawing_ = -1;
            return true;
        }
        flipped_nearest_ = nearest;
    }
    if (!straight_) {
        // Drawing comes before the wait below, so with three buffers it can overlap a flip still
        // pending.
        drawing_ = FreeBuffer(failure);
        if (drawing_ < 0) return false;
        widening_.Draw(frame, buffers_[drawing_].memory + picture_offset_, buffers_[drawing_].pitch);
    }
    // The card refuses a second flip while one is pending, and the event read here may also
    // refresh the clock that Target uses.
    if (!AwaitFlip(failure)) return false;
    const std::int64_t target = blanks_.Target(due, calls_.now());
    const std::int64_t ask_at = blanks_.AskAt(target);
    // A signal can end the sleep early, hence the loop.
    for (std::int64_t now = calls_.now(); now < ask_at; now = calls_.now()) calls_.sleep_until(ask_at);

    drm_mode_crtc_page_flip flip{};
    flip.crtc_id = crtc_;
    flip.fb_id = buffers_[drawing_].framebuffer;
    flip.flags = DRM_MODE_PAGE_FLIP_EVENT;
    flip.user_data = static_cast<std::uint64_t>(drawing_);
    const long result = Ask(DRM_IOCTL_MODE_PAGE_FLIP, &flip);
    if (result < 0) {
        Said(failure, "cannot flip to the next frame", result);
        return false;
    }
    queued_ = drawing_;
    drawing_ = -1;
    flipped_ = true;
    flipped_due_ = due;
    return true;
}

bool KmsScreen::Suspend(MessageLine& failure) {
    if (!taken_) return true;
    // Leaves no flip pending, so on_screen_ names the frame that Resume will show.
    if (!AwaitFlip(failure)) return false;
    Restore();
    blanks_.Forget();
    // Keeps the first frame after Resume from being dropped against one from before the break.
    flipped_ = false;
    return true;
}

bool KmsScreen::Resume(MessageLine& failure) {
    if (taken_) return true;
    // Setting the CRTC requires DRM master, so this comes first.
    const long master = Ask(DRM_IOCTL_SET_MASTER, nullptr);
    if (master < 0) {
        Said(failure, "cannot take the display back", master);
        return false;
    }
    taken_ = true;
    const long set = SetCrtc(buffers_[on_screen_].framebuffer);
    if (set < 0) {
        Said(failure, "cannot show the mode on the connector again", set);
        return false;
    }
    ReadBlankCount();
    return true;
}

void KmsScreen::Restore() {
    if (!taken_) return;
    // Cleared before the calls, so a second Restore, even from a signal handler during this one,
    // does nothing.
    taken_ = false;
    // The kernel may write back into its argument; the copy keeps found_ intact for a later
    // Restore.
    drm_mode_crtc found = found_;
    calls_.ioctl(descriptor_, DRM_IOCTL_MODE_SETCRTC, &found);
    // Last, because the SETCRTC above still needs master.
    calls_.ioctl(descriptor_, DRM_IOCTL_DROP_MASTER, nullptr);
}
