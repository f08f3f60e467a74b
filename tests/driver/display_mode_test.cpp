// Which framebuffer modes playfield-fb draws in, and what it says of the
// others: every true-colour or direct-colour mode of 16, 24 or 32 bpp
// whose visible area holds the demo is read, with the name it gives its
// format; a palette, monochrome, planar or text mode, another depth, a
// visible area smaller than the demo's, lines or memory short of the
// visible area are refused in one line naming what was found.
#include "driver/display_mode.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Both answers of a framebuffer driver travel together, so a table row can alter either one. The
// braces zero the fields that Mode leaves unset, which is how a mode starts with no panning offset
// and no greyscale flag.
struct Reported {
    fb_var_screeninfo variable{};
    fb_fix_screeninfo fixed{};
};

// A 640x480 mode of `bpp` bits with the channels given, its lines packed,
// memory for two frames, panning by single rows.
Reported Mode(unsigned bpp, fb_bitfield red, fb_bitfield green, fb_bitfield blue) {
    Reported r;
    r.variable.xres = r.variable.xres_virtual = 640;
    r.variable.yres = 480;
    r.variable.yres_virtual = 960;
    r.variable.bits_per_pixel = bpp;
    r.variable.red = red;
    r.variable.green = green;
    r.variable.blue = blue;
    // Packed pixels in true colour are the starting point, and the rows for other kinds of mode
    // change the type, the visual or the greyscale flag. The palette, monochrome and planar rows
    // also have a depth that is refused by itself, yet their expected text names the kind, so the
    // kind has to be judged ahead of the depth.
    r.fixed.type = FB_TYPE_PACKED_PIXELS;
    r.fixed.visual = FB_VISUAL_TRUECOLOR;
    // Multiplying before dividing keeps depths below 8 bits exact: 640 * 1 / 8 gives the
    // monochrome row 80 bytes, where 1 / 8 taken first would give 0.
    r.fixed.line_length = 640 * bpp / 8;
    // At 32 bpp this is 2560 * 960 = 2457600, the figure the refusal for short memory quotes. It
    // is worked out once, here, so a row that changes line_length afterwards has to set smem_len
    // again.
    r.fixed.smem_len = r.fixed.line_length * 960;
    r.fixed.ypanstep = 1;
    return r;
}

// An accepted mode, from which many rows start and change a little, so that the refusal they
// expect can be put down to that change.
Reported Xrgb8888() { return Mode(32, {16, 8, 0}, {8, 8, 0}, {0, 8, 0}); }

// Works on its own copy, so rows built from the same mode don't affect one another. The change is
// a plain function pointer, which a lambda converts to only if it captures nothing.
Reported With(Reported r, void (*change)(Reported&)) {
    change(r);
    return r;
}

struct ModeCase {
    const char* why;
    Reported reported;
    // The format's name and whether the mode is direct colour; or, where
    // it is refused, what the reason says.
    const char* name;
    // Compared only where the mode is read; in a refused row it is a filler.
    bool direct_colour;
    // Null marks a mode that must be read, and the test branches on it. A row therefore sets
    // either this or the name and leaves the other null.
    const char* refusal;
};

// GoogleTest finds this through the argument's namespace and shows the row's description in place
// of the raw bytes of the struct.
void PrintTo(const ModeCase& c, std::ostream* os) { *os << c.why; }

class DisplayModes : public testing::TestWithParam<ModeCase> {};

TEST_P(DisplayModes, AreReadAndNamedOrRefusedInOneLine) {
    const ModeCase& c = GetParam();
    DisplayMode mode;
    MessageLine reason;
    const bool read = ReadDisplayMode(c.reported.variable, c.reported.fixed, mode, reason);
    if (c.refusal != nullptr) {
        EXPECT_FALSE(read);
        // The whole line is compared, not a part of it, so a change of wording in the driver has
        // to be made in the table too. The std::string makes this a comparison of characters
        // rather than of pointers.
        EXPECT_EQ(reason.text(), std::string(c.refusal));
        // A refused row has a null name, from which no std::string may be built, so the checks
        // below must not be reached.
        return;
    }
    // ASSERT rather than EXPECT: the checks below use what ReadDisplayMode put into mode, which
    // means nothing if it refused.
    ASSERT_TRUE(read) << reason.text();
    MessageLine name;
    AppendPixelFormatName(name, mode.format);
    EXPECT_EQ(name.text(), std::string(c.name));
    EXPECT_EQ(mode.format.direct_colour, c.direct_colour);
    // The line length must be the driver's own figure, not width times depth: the panned row
    // reports 4096 bytes where 640 pixels of 4 bytes take 2560.
    EXPECT_EQ(mode.line_bytes, c.reported.fixed.line_length);
    EXPECT_EQ(mode.width, c.reported.variable.xres);
    EXPECT_EQ(mode.y_offset, c.reported.variable.yoffset);
}

// Several refusals miss by the least step. Column 1 needs (1 + 640) * 4 = 2564 bytes of a
// 2560-byte line; row 481 needs (481 + 480) * 2560 = 2460160 bytes of 2457600; a red channel of 5
// bits at bit 12 ends at bit 17 of a 16-bit pixel.
INSTANTIATE_TEST_SUITE_P(
    Table, DisplayModes,
    testing::Values(
        ModeCase{"RGB565", Mode(16, {11, 5, 0}, {5, 6, 0}, {0, 5, 0}), "RGB565", false, nullptr},
        ModeCase{"BGR565", Mode(16, {0, 5, 0}, {5, 6, 0}, {11, 5, 0}), "BGR565", false, nullptr},
        ModeCase{"XRGB1555", Mode(16, {10, 5, 0}, {5, 5, 0}, {0, 5, 0}), "XRGB1555", false, nullptr},
        ModeCase{"XRGB8888", Xrgb8888(), "XRGB8888", false, nullptr},
        ModeCase{"XBGR8888", Mode(32, {0, 8, 0}, {8, 8, 0}, {16, 8, 0}), "XBGR8888", false, nullptr},
        ModeCase{"RGB888 in 24 bits", Mode(24, {16, 8, 0}, {8, 8, 0}, {0, 8, 0}), "RGB888", false, nullptr},
        ModeCase{"10-bit channels", Mode(32, {20, 10, 0}, {10, 10, 0}, {0, 10, 0}), "XRGB2101010", false, nullptr},
        ModeCase{"direct colour",
                 With(Mode(16, {11, 5, 0}, {5, 6, 0}, {0, 5, 0}),
                      [](Reported& r) { r.fixed.visual = FB_VISUAL_DIRECTCOLOR; }),
                 "RGB565", true, nullptr},
        ModeCase{"a visible area panned inside a larger virtual one, lines wider than it",
                 With(Xrgb8888(),
                      [](Reported& r) {
                          // The area ends at column 648 and row 960, within lines of 1024 pixels
                          // and a virtual height of 960, so the offsets alone are no ground for
                          // refusal.
                          r.variable.xoffset = 8;
                          r.variable.yoffset = 480;
                          r.fixed.line_length = 4096;
                          // Without this the memory would stay at 2457600 bytes, which 4096-byte
                          // lines use up after 600 rows, and the mode would be refused.
                          r.fixed.smem_len = 4096 * 960;
                      }),
                 "XRGB8888", false, nullptr},
        ModeCase{"exactly the demo's size", With(Xrgb8888(), [](Reported& r) {
                     // The smallest area accepted, so the limit is inclusive; the refused row of
                     // 639 columns' counterpart is 640x239, one row short. The lines keep their
                     // 2560 bytes, twice what 320 pixels need.
                     r.variable.xres = 320;
                     r.variable.yres = 240;
                 }),
                 "XRGB8888", false, nullptr},
        ModeCase{"a palette", With(Mode(8, {0, 8, 0}, {0, 8, 0}, {0, 8, 0}),
                                   [](Reported& r) { r.fixed.visual = FB_VISUAL_PSEUDOCOLOR; }),
                 nullptr, false, "the display is in a palette mode at 8 bpp; playfield-fb draws true-colour and "
                                 "direct-colour modes of 16, 24 or 32 bpp"},
        ModeCase{"monochrome", With(Mode(1, {0, 1, 0}, {0, 1, 0}, {0, 1, 0}),
                                    [](Reported& r) { r.fixed.visual = FB_VISUAL_MONO10; }),
                 nullptr, false, "the display is in a monochrome mode at 1 bpp; playfield-fb draws true-colour and "
                                 "direct-colour modes of 16, 24 or 32 bpp"},
        ModeCase{"planar", With(Mode(4, {0, 4, 0}, {0, 4, 0}, {0, 4, 0}),
                                [](Reported& r) { r.fixed.type = FB_TYPE_VGA_PLANES; }),
                 nullptr, false, "the display is in a VGA planar mode at 4 bpp; playfield-fb draws true-colour and "
                                 "direct-colour modes of 16, 24 or 32 bpp"},
        ModeCase{"greyscale", With(Xrgb8888(), [](Reported& r) { r.variable.grayscale = 1; }), nullptr, false,
                 "the display is in a greyscale mode at 32 bpp; playfield-fb draws true-colour and direct-colour "
                 "modes of 16, 24 or 32 bpp"},
        ModeCase{"true colour at 8 bpp", Mode(8, {5, 3, 0}, {2, 3, 0}, {0, 2, 0}), nullptr, false,
                 "the display is at 8 bpp; playfield-fb draws true-colour and direct-colour modes of 16, 24 or 32 bpp"},
        ModeCase{"a channel past the pixel", Mode(16, {12, 5, 0}, {5, 6, 0}, {0, 5, 0}), nullptr, false,
                 "the display's channels (red 12/5, green 5/6, blue 0/5) do not fit its pixel of 16 bits"},
        ModeCase{"direct colour with 12-bit channels",
                 With(Mode(32, {20, 12, 0}, {8, 12, 0}, {0, 8, 0}),
                      [](Reported& r) { r.fixed.visual = FB_VISUAL_DIRECTCOLOR; }),
                 nullptr, false,
                 "the display is in a direct-colour mode with channels of more than 10 bits (red 20/12, green 8/12, "
                 "blue 0/8)"},
        ModeCase{"smaller than the demo", With(Xrgb8888(), [](Reported& r) { r.variable.yres = 239; }), nullptr,
                 false, "the visible area is 640x239; the demo needs 320x240 at least"},
        ModeCase{"lines too short for the visible width",
                 With(Xrgb8888(), [](Reported& r) { r.variable.xoffset = 1; }), nullptr, false,
                 "its lines of 2560 bytes are too short for 640 pixels of 32 bits from column 1"},
        ModeCase{"memory short of the visible area",
                 With(Xrgb8888(), [](Reported& r) { r.variable.yoffset = 481; }), nullptr, false,
                 "the device has memory for 2457600 bytes, short of its visible area 640x480 from row 481"},
        // The area's end, 18446744075857036544, wraps 64 bits to
        // 2147484928, which the memory would hold.
        ModeCase{"a driver's numbers that overflow the area's end",
                 With(Mode(32, {16, 8, 0}, {8, 8, 0}, {0, 8, 0}), [](Reported& r) {
                     // Before the last row lie 2147483649 + 3579139414 - 1 = 5726623062 lines.
                     // Times 3221225472 bytes that is 2^64 + 2^31, and the last row's 320 pixels
                     // add 1280. The numbers are picked to land there, so changing one of them can
                     // lose the wrap that this row is about.
                     r.variable.xres = 320;
                     r.variable.yres = 2147483649u;
                     r.variable.yoffset = 3579139414u;
                     r.fixed.line_length = 3221225472u;
                     r.fixed.smem_len = 4294967295u;
                 }),
                 nullptr, false,
                 "the device has memory for 4294967295 bytes, short of its visible area 320x2147483649 from row "
                 "3579139414"},
        ModeCase{"memory short of the first row's end", With(Xrgb8888(), [](Reported& r) {
                     // One byte less than the 640 * 4 = 2560 of a single row. A check that takes
                     // the last row off the memory before counting the lines in front of it would
                     // go below zero here, which in unsigned arithmetic becomes a huge size.
                     r.fixed.smem_len = 2559;
                 }),
                 nullptr, false, "the device has memory for 2559 bytes, short of its visible area 640x480 from row 0"}));

}  // namespace
