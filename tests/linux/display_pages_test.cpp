// playfield-fb's pages of the framebuffer, over a stand-in device that
// records what it is asked: where the virtual area holds two visible areas
// and the driver pans, frames are drawn into the hidden page and panned
// into view; elsewhere in place, at the visible area's offset; a wait for
// the vertical blank follows each pan, or precedes each frame drawn in
// place, where the driver answers it and it was asked for; every page is
// black before the first frame and after the last, and the pan and a
// direct-colour mode's colour maps are put back as found; DRM's fbdev
// emulation is never panned.
#include "driver/linux/display_pages.h"
#include "tests/support/replicated_bits.h"

#include <gtest/gtest.h>

#include <sys/ioctl.h>

#include <cerrno>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// What the stand-in device is and what it was asked.
struct StandIn {
    fb_fix_screeninfo fixed{};
    fb_var_screeninfo variable{};
    DisplayMode mode;
    bool answers_blank = true;
    bool pans = true;
    std::vector<unsigned char> memory;
    unsigned long mapped = 0;
    std::vector<std::string> asked;  // "pan Y", "blank", "get maps", "put maps"
    std::vector<std::uint16_t> put_red;  // the red map last put
};

StandIn device;

std::uint16_t FoundRed(unsigned v) { return static_cast<std::uint16_t>(0x1234 + v); }

const FramebufferCalls kStandInCalls = {
    [](const char*) { return 3L; },
    [](int, unsigned long request, void* argument) {
        if (request == FBIOPAN_DISPLAY) {
            if (!device.pans) return static_cast<long>(-EINVAL);
            device.asked.push_back("pan " + std::to_string(static_cast<fb_var_screeninfo*>(argument)->yoffset));
            return 0L;
        }
        if (request == FBIO_WAITFORVSYNC) {
            if (!device.answers_blank) return static_cast<long>(-ENOTTY);
            device.asked.push_back("blank");
            return 0L;
        }
        auto& map = *static_cast<fb_cmap*>(argument);
        if (request == FBIOGETCMAP) {
            for (unsigned v = 0; v < map.len; ++v) map.red[v] = FoundRed(v);
            device.asked.push_back("get maps");
            return 0L;
        }
        if (request == FBIOPUTCMAP) {
            device.put_red.assign(map.red, map.red + map.len);
            device.asked.push_back("put maps");
            return 0L;
        }
        return static_cast<long>(-ENOTTY);
    },
    [](int, unsigned&, unsigned long long&) { return 0L; },
    [](int) { return 0L; },
    [](int, unsigned long length) {
        device.mapped = length;
        return reinterpret_cast<long>(device.memory.data());
    },
};

// A 320x240 RGB565 display (lines of 640 bytes) whose virtual area holds
// `virtual_height` rows, panning by single rows, at row `y_offset`.
StandIn Display(unsigned virtual_height, unsigned y_offset = 0) {
    StandIn d;
    d.variable.xres = 320;
    d.variable.yres = 240;
    d.variable.yres_virtual = virtual_height;
    d.variable.yoffset = y_offset;
    d.mode.format = {16, {11, 5}, {5, 6}, {0, 5}, false};
    d.mode.width = 320;
    d.mode.height = 240;
    d.mode.line_bytes = 640;
    d.mode.y_offset = y_offset;
    d.mode.virtual_height = virtual_height;
    d.mode.memory_bytes = 640 * virtual_height;
    d.mode.y_pan_step = 1;
    d.memory.assign(d.mode.memory_bytes, 0x55);
    return d;
}

StandIn With(StandIn d, void (*change)(StandIn&)) {
    change(d);
    return d;
}

// The same display as DRM's fbdev emulation of the card `driver` names.
StandIn Emulated(StandIn d, const char* id) {
    std::snprintf(d.fixed.id, sizeof d.fixed.id, "%s", id);
    return d;
}

// Whether the visible area of the pages drawn at `drawn` is black.
bool Black(const unsigned long (&drawn)[2]) {
    for (const unsigned long page : drawn)
        for (unsigned y = 0; y < device.mode.height; ++y)
            for (unsigned x = 0; x < 2 * device.mode.width; ++x)
                if (device.memory[page + y * device.mode.line_bytes + x] != 0) return false;
    return true;
}

// How many bytes beside the visible areas of the pages drawn at `drawn`
// are no longer as the stand-in's memory was filled.
unsigned long ChangedBesideThePages(const unsigned long (&drawn)[2]) {
    std::vector<bool> visible(device.memory.size());
    for (const unsigned long page : drawn)
        for (unsigned y = 0; y < device.mode.height; ++y)
            for (unsigned x = 0; x < 2 * device.mode.width; ++x) visible[page + y * device.mode.line_bytes + x] = true;
    unsigned long changed = 0;
    for (std::size_t i = 0; i < device.memory.size(); ++i) changed += !visible[i] && device.memory[i] != 0x55;
    return changed;
}

struct PagesCase {
    const char* why;
    StandIn stand_in;
    bool wait_for_blank;
    const char* presentation;
    unsigned long mapped;
    unsigned long drawn[2];  // the offsets the first two frames are drawn at
    // What the device is asked by Start, two frames and Restore.
    std::vector<std::string> asked;
};

void PrintTo(const PagesCase& c, std::ostream* os) { *os << c.why; }

class Pages : public testing::TestWithParam<PagesCase> {};

TEST_P(Pages, PresentEachFrameAsTheDriverAllowsAndPutTheDisplayBack) {
    const PagesCase& c = GetParam();
    device = c.stand_in;
    DisplayPages pages;
    ASSERT_EQ(pages.Open(kStandInCalls, 3, device.fixed, device.variable, device.mode, c.wait_for_blank), "");
    EXPECT_EQ(pages.Presentation(), c.presentation);
    EXPECT_EQ(device.mapped, c.mapped);
    device.asked.clear();  // what Open asked to learn of the driver
    ASSERT_EQ(pages.Start(), "");
    EXPECT_TRUE(Black(c.drawn)) << "before the first frame";
    EXPECT_EQ(ChangedBesideThePages(c.drawn), 0u) << "before the first frame";
    for (unsigned long drawn : c.drawn) {
        ASSERT_EQ(pages.BeforeDrawing(), "");
        EXPECT_EQ(pages.Drawing() - device.memory.data(), static_cast<long>(drawn));
        device.memory[drawn] = 0xff;  // a frame's first byte
        ASSERT_EQ(pages.AfterDrawing(), "");
    }
    pages.Restore();
    EXPECT_TRUE(Black(c.drawn)) << "after the last frame";
    EXPECT_EQ(ChangedBesideThePages(c.drawn), 0u) << "after the last frame";
    EXPECT_EQ(device.asked, c.asked);
}

constexpr unsigned long kPage = 640 * 240;

INSTANTIATE_TEST_SUITE_P(
    Table, Pages,
    testing::Values(
        PagesCase{"two pages and the vertical blank", Display(480), true,
                  "double-buffered by panning at vertical blank", 2 * kPage, {kPage, 0},
                  {"pan 0", "pan 240", "blank", "pan 0", "blank", "pan 0"}},
        PagesCase{"two pages, shown from the second at start", Display(480, 240), true,
                  "double-buffered by panning at vertical blank", 2 * kPage, {kPage, 0},
                  {"pan 0", "pan 240", "blank", "pan 0", "blank", "pan 240"}},
        PagesCase{"two pages without the vertical blank", With(Display(480), [](StandIn& d) {
                      d.answers_blank = false;
                  }),
                  true, "double-buffered by panning", 2 * kPage, {kPage, 0}, {"pan 0", "pan 240", "pan 0", "pan 0"}},
        PagesCase{"two pages, the vertical blank not asked for", Display(480), false, "double-buffered by panning",
                  2 * kPage, {kPage, 0}, {"pan 0", "pan 240", "pan 0", "pan 0"}},
        PagesCase{"one page and the vertical blank", Display(240), true, "drawn in place after vertical blank",
                  kPage, {0, 0}, {"blank", "blank"}},
        PagesCase{"DRM's emulation with room for two pages", Emulated(Display(480), "virtio_gpudrmfb"), true,
                  "DRM's fbdev emulation, drawn in place after vertical blank", kPage, {0, 0}, {"blank", "blank"}},
        PagesCase{"DRM's emulation of a card without the vertical blank", With(Emulated(Display(480), "i915drmfb"),
                                                                               [](StandIn& d) {
                                                                                   d.answers_blank = false;
                                                                               }),
                  true, "DRM's fbdev emulation, drawn in place", kPage, {0, 0}, {}},
        PagesCase{"a name that only holds drmfb", Emulated(Display(480), "drmfb_old"), true,
                  "double-buffered by panning at vertical blank", 2 * kPage, {kPage, 0},
                  {"pan 0", "pan 240", "blank", "pan 0", "blank", "pan 0"}},
        PagesCase{"room for two pages, but no panning", With(Display(480), [](StandIn& d) {
                      d.mode.y_pan_step = 0;
                  }),
                  false, "drawn in place", kPage, {0, 0}, {}},
        PagesCase{"a virtual area of two pages in too little memory", With(Display(480), [](StandIn& d) {
                      d.mode.memory_bytes = kPage + kPage / 2;
                  }),
                  false, "drawn in place", kPage, {0, 0}, {}},
        PagesCase{"one page, panned and wider than the visible area", With(Display(400, 100), [](StandIn& d) {
                      d.mode.x_offset = 16;
                      d.mode.line_bytes = 1024;
                      d.memory.assign(1024 * 400, 0x55);
                  }),
                  false, "drawn in place", 1024 * 100 + 32 + 1024 * 239 + 640, {1024 * 100 + 32, 1024 * 100 + 32},
                  {}},
        // 380 columns beside each visible row, 114,960 bytes of them
        // between the first row and the last of each page.
        PagesCase{"two pages of a virtual area wider than the visible one", With(Display(480), [](StandIn& d) {
                      d.variable.xres_virtual = 700;
                      d.mode.x_offset = 30;
                      d.mode.line_bytes = 1400;
                      d.mode.memory_bytes = 1400 * 480;
                      d.memory.assign(1400 * 480, 0x55);
                  }),
                  false, "double-buffered by panning", 2 * 1400 * 240, {1400 * 240 + 60, 60},
                  {"pan 0", "pan 240", "pan 0", "pan 0"}}));

// A mode no check has read: twice its height wraps 32 bits, and twice its
// pages' bytes 64 bits, to less than its memory.
TEST(OverflowingPages, AreNotTakenForTwo) {
    device = Display(480);
    device.mode.height = 2147483649u;
    device.mode.virtual_height = 2147483649u;
    device.mode.line_bytes = 4294967295u;
    device.mode.memory_bytes = 4294967295u;
    DisplayPages pages;
    ASSERT_EQ(pages.Open(kStandInCalls, 3, device.fixed, device.variable, device.mode, false), "");
    EXPECT_EQ(pages.Presentation(), "drawn in place");
}

TEST(DirectColourPages, LoadLinearMapsWhilePlayingAndPutTheFoundOnesBack) {
    device = With(Display(240), [](StandIn& d) { d.mode.format.direct_colour = true; });
    DisplayPages pages;
    ASSERT_EQ(pages.Open(kStandInCalls, 3, device.fixed, device.variable, device.mode, false), "");
    ASSERT_EQ(pages.Start(), "");
    // The widest channel is green's 6 bits: 64 entries, red's 32 of them
    // its own and the rest its full value.
    ASSERT_EQ(device.put_red.size(), 64u);
    for (unsigned v = 0; v < 64; ++v)
        EXPECT_EQ(device.put_red[v], ReferenceReplicatedBits(v < 31 ? v : 31, 5, 16)) << "entry " << v;
    pages.Restore();
    EXPECT_EQ(device.asked, (std::vector<std::string>{"get maps", "put maps", "put maps"}));
    for (unsigned v = 0; v < 64; ++v) EXPECT_EQ(device.put_red[v], FoundRed(v)) << "entry " << v;
}

TEST(FailingPages, SayWhatFailedInOneLine) {
    device = With(Display(480), [](StandIn& d) { d.pans = false; });
    DisplayPages pages;
    ASSERT_EQ(pages.Open(kStandInCalls, 3, device.fixed, device.variable, device.mode, false), "");
    EXPECT_EQ(pages.Start(), "cannot pan the display: Invalid argument");
}

}  // namespace
