// A DRM card for the tests of playfield-fb's KMS parts, reached through a
// table of calls (driver/linux/kms_calls.h) as the program reaches a real
// one: its connectors, encoders, CRTCs and planes as a test sets them, the
// dumb buffers it makes in memory, what it is asked (each SETCRTC, flip
// and change of master, in words), and a clock of its own, on which its
// vertical blanks come a period apart. A flip asked for shows at the first
// blank at least a latch time after it was asked, or, on a card that does
// not time its blanks, at once; each completion event carries the blank's
// time in microseconds and its count, as the kernel's do. It watches the
// buffers: one written while it was on the screen, or while a flip to it
// was queued, is a fault it records.
#pragma once

#include "driver/linux/kms_calls.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

// A mode of `width` x `height` whose blanks are exactly `hz` a second
// apart (to the nanosecond): 1000 x 1000 pixel clocks a blank.
drm_mode_modeinfo StandInMode(unsigned width, unsigned height, unsigned hz, bool preferred = false);

struct StandInConnector {
    std::uint32_t id;
    std::uint32_t type = DRM_MODE_CONNECTOR_VIRTUAL, type_id = 1;
    bool connected = true;
    std::vector<drm_mode_modeinfo> modes;
    std::uint32_t encoder = 0;  // the one it is on, or 0
    std::vector<std::uint32_t> encoders;
};

struct StandInEncoder {
    std::uint32_t id;
    std::uint32_t crtc = 0;
    std::uint32_t possible_crtcs = 1;
};

struct StandInCrtc {
    std::uint32_t id;
    std::uint32_t fb = 0;  // 0: off
    drm_mode_modeinfo mode{};
    std::uint32_t x = 0, y = 0;
};

struct StandInPlane {
    std::uint32_t id;
    std::uint64_t type;  // 0 overlay, 1 primary, 2 cursor
    std::uint32_t possible_crtcs = 1;
    std::vector<std::uint32_t> formats;
};

// A flip that showed: at which blank (its time; its count where timed),
// which framebuffer, and the pixel at the marked place of its buffer.
struct Landing {
    std::int64_t time;
    std::uint64_t count;
    std::uint32_t fb;
    std::uint32_t marker;
};

class StandInCard {
public:
    // One connector (Virtual-1, id 30) on encoder 20 on CRTC 10, lit by the
    // console's framebuffer 5 in `modes`[current] (or off where current is
    // -1), with a primary plane of `formats`.
    static StandInCard Lit(std::vector<drm_mode_modeinfo> modes, int current,
                           std::vector<std::uint32_t> formats = {DRM_FORMAT_XRGB8888});

    std::vector<StandInConnector> connectors;
    std::vector<StandInEncoder> encoders;
    std::vector<StandInCrtc> crtcs;
    std::vector<StandInPlane> planes;
    bool makes_dumb_buffers = true;
    bool shows_planes = true;  // GETPLANERESOURCES answers
    long master_answer = 0;    // what SET_MASTER returns
    unsigned dumb_buffers_it_can_make = 8;
    std::uint32_t pitch_alignment = 64;

    // Its blanks: at `first_blank` + n * `blank_period`, where timed.
    bool times_blanks = true;
    std::int64_t first_blank = 0;
    std::int64_t blank_period = 1'000'000'000 / 60;
    std::int64_t latch = 500'000;
    bool completes_flips = true;  // false: flips never show
    long flip_answer = 0;         // what PAGE_FLIP returns, where not 0

    // Where the marker pixel lies in each buffer, and its size in bytes.
    std::uint64_t marker_offset = 0;
    unsigned marker_bytes = 4;

    // What it was asked: "set master", "drop master", "setcrtc 10 fb 7
    // 640x480@60 on 30", "setcrtc 10 off", "flip 8".
    std::vector<std::string> asked;
    std::vector<Landing> landings;
    std::vector<std::string> faults;
    bool master = false;
    bool universal_planes = false;

    std::int64_t clock = 0;
    void AdvanceTo(std::int64_t time);
    void Advance(std::int64_t by) { AdvanceTo(clock + by); }
    // Checks the buffer on the screen, as at a final blank.
    void CheckShown();

    // The pixel of `marker_bytes` at `offset` of framebuffer `fb`'s buffer.
    std::uint32_t Pixel(std::uint32_t fb, std::uint64_t offset) const;
    // The framebuffer on CRTC 10's screen.
    std::uint32_t Shown() const { return crtcs.front().fb; }
    int dumb_buffers() const { return static_cast<int>(dumbs_.size()); }

    long Ioctl(unsigned long request, void* argument);
    long Map(unsigned long length, std::uint64_t offset);
    long Read(void* buffer, unsigned long length);
    long WaitReadable(std::int64_t timeout);

private:
    struct Dumb {
        std::vector<unsigned char> memory;
        std::uint32_t pitch;
    };
    struct Framebuffer {
        std::uint32_t handle;
        std::uint32_t fourcc;
    };
    std::uint64_t Checksum(std::uint32_t fb) const;
    void Land(std::int64_t time, std::uint64_t count);
    std::int64_t NextLanding() const;
    std::uint64_t CountAt(std::int64_t time) const;
    std::int64_t TimeOf(std::uint64_t count) const;
    static constexpr std::uint64_t kFirstCount = 1000;

    std::map<std::uint32_t, Dumb> dumbs_;
    std::map<std::uint32_t, Framebuffer> framebuffers_;
    std::uint32_t next_id_ = 100;
    std::uint32_t queued_ = 0;  // the framebuffer a flip is queued to, or 0
    std::uint64_t queued_data_ = 0;
    std::int64_t queued_at_ = 0;
    std::uint64_t queued_sum_ = 0, shown_sum_ = 0;
    std::vector<unsigned char> events_;
};

// The cards of the stand-in system by path, and the table of calls that
// reaches them: a descriptor is 3 plus a card's place in the list.
// The clock is the first card's.
struct StandInSystem {
    std::vector<std::pair<std::string, StandInCard*>> cards;
    std::vector<std::string> closed;
};
extern StandInSystem stand_in_system;
extern const KmsCalls kStandInKmsCalls;
