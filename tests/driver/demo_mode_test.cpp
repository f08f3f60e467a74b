// The check every device program makes of the display mode: the demo's
// mode passes, every other one fails with a line naming the mode found and
// the mode needed; and the message line it is built in.
#include "driver/display_mode.h"

#include <gtest/gtest.h>

#include <string>

namespace {

fb_var_screeninfo DemoVariable() {
    fb_var_screeninfo v{};
    v.xres = v.xres_virtual = 320;
    v.yres = v.yres_virtual = 240;
    v.bits_per_pixel = 16;
    v.red = {11, 5, 0};
    v.green = {5, 6, 0};
    v.blue = {0, 5, 0};
    return v;
}

fb_fix_screeninfo DemoFixed() {
    fb_fix_screeninfo f{};
    f.line_length = 640;
    f.smem_len = 153600;
    return f;
}

// The complaint about a mode, empty if the demo accepts it.
std::string Complaint(const fb_var_screeninfo& variable, const fb_fix_screeninfo& fixed) {
    MessageLine complaint;
    const bool matches = FramebufferModeMatches(variable, fixed, complaint);
    EXPECT_EQ(matches, complaint.length() == 0) << complaint.text();
    return complaint.text();
}

TEST(FramebufferMode, AcceptsTheDemoMode) {
    EXPECT_EQ(Complaint(DemoVariable(), DemoFixed()), "");
    fb_var_screeninfo taller = DemoVariable();
    taller.yres_virtual = 480;  // room for a second page is fine while the first is shown
    EXPECT_EQ(Complaint(taller, DemoFixed()), "");
}

struct WrongMode {
    const char* why;
    void (*change)(fb_var_screeninfo&, fb_fix_screeninfo&);
    const char* found;  // how the message describes what differs
};

void PrintTo(const WrongMode& w, std::ostream* os) { *os << w.why; }

class FramebufferWrongMode : public testing::TestWithParam<WrongMode> {};

TEST_P(FramebufferWrongMode, NamesTheModeFoundAndTheModeNeeded) {
    fb_var_screeninfo variable = DemoVariable();
    fb_fix_screeninfo fixed = DemoFixed();
    GetParam().change(variable, fixed);
    const std::string message = Complaint(variable, fixed);
    EXPECT_NE(message.find(GetParam().found), std::string::npos) << message;
    EXPECT_NE(message.find("needs 320x240 at 16 bpp (red 11/5, green 5/6, blue 0/5), 640-byte lines"),
              std::string::npos)
        << message;
    EXPECT_EQ(message.find('\n'), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(
    Table, FramebufferWrongMode,
    testing::Values(
        WrongMode{"wider", [](fb_var_screeninfo& v, fb_fix_screeninfo& f) { v.xres = 640; f.line_length = 1280; },
                  "mode 640x240 at 16 bpp"},
        WrongMode{"taller", [](fb_var_screeninfo& v, fb_fix_screeninfo&) { v.yres = 480; }, "mode 320x480"},
        WrongMode{"32 bits per pixel",
                  [](fb_var_screeninfo& v, fb_fix_screeninfo& f) {
                      v.bits_per_pixel = 32;
                      v.red = {16, 8, 0};
                      v.green = {8, 8, 0};
                      v.blue = {0, 8, 0};
                      f.line_length = 1280;
                  },
                  "320x240 at 32 bpp (red 16/8, green 8/8, blue 0/8), 1280-byte lines"},
        WrongMode{"BGR565", [](fb_var_screeninfo& v, fb_fix_screeninfo&) { std::swap(v.red, v.blue); },
                  "(red 0/5, green 5/6, blue 11/5)"},
        WrongMode{"RGB555", [](fb_var_screeninfo& v, fb_fix_screeninfo&) {
                      v.red = {10, 5, 0};
                      v.green = {5, 5, 0};
                  },
                  "(red 10/5, green 5/5, blue 0/5)"},
        WrongMode{"padded lines", [](fb_var_screeninfo&, fb_fix_screeninfo& f) { f.line_length = 1024; },
                  "1024-byte lines"},
        WrongMode{"panned to the second page", [](fb_var_screeninfo& v, fb_fix_screeninfo&) {
                      v.yres_virtual = 480;
                      v.yoffset = 240;
                  },
                  "panned to 0,240"}));

// A line keeps what fits and always ends in a NUL.
TEST(MessageLine, AppendsTextAndNumbersUpToItsCapacity) {
    MessageLine line;
    line << "mode " << 0u << "x" << 4294967295u;
    EXPECT_STREQ(line.text(), "mode 0x4294967295");
    for (int i = 0; i < 100; ++i) line << "0123456789";
    EXPECT_EQ(line.length(), 240);
    EXPECT_EQ(std::string(line.text()).size(), 240u);
}

}  // namespace
