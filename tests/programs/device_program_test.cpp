// The device program's start-up: the display mode it accepts, and how it
// ends when "/dev/fb0" is missing, unusable or in another mode. The device
// cases run the program in a mount namespace of its own whose /dev holds
// only the framebuffer stand-in of the case.
#include "support/child_process.h"
#include "programs.h"

#include "driver/framebuffer_mode.h"

#include <gtest/gtest.h>

#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <thread>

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

TEST(FramebufferMode, AcceptsTheDemoMode) {
    EXPECT_EQ(FramebufferModeMismatch(DemoVariable(), DemoFixed()), "");
    fb_var_screeninfo taller = DemoVariable();
    taller.yres_virtual = 480;  // room for a second page is fine while the first is shown
    EXPECT_EQ(FramebufferModeMismatch(taller, DemoFixed()), "");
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
    const std::string message = FramebufferModeMismatch(variable, fixed);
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

// What stands at /dev/fb0 in the program's namespace.
enum class Stand { nothing, directory, null_device, regular_file };

struct DeviceCase {
    Stand stand;
    std::string scratch;  // where a regular-file stand-in lives, seen by the test too
};

// Runs in the child: a private mount namespace with a tmpfs over /dev.
bool MakeDevice(const DeviceCase& device) {
    if (unshare(CLONE_NEWNS) != 0) return false;
    if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) return false;
    const std::string null_copy = device.scratch + "/null";
    if (device.stand == Stand::null_device && mount("/dev/null", null_copy.c_str(), nullptr, MS_BIND, nullptr) != 0)
        return false;
    if (mount("playfield-test", "/dev", "tmpfs", 0, "mode=0755") != 0) return false;
    switch (device.stand) {
    case Stand::nothing:
        return true;
    case Stand::directory:
        return mkdir("/dev/fb0", 0755) == 0;
    case Stand::null_device:
    case Stand::regular_file: {
        close(open("/dev/fb0", O_CREAT | O_WRONLY, 0644));
        const std::string source = device.stand == Stand::null_device ? null_copy : device.scratch + "/fb0";
        return mount(source.c_str(), "/dev/fb0", nullptr, MS_BIND, nullptr) == 0;
    }
    }
    return false;
}

ChildOptions InNamespace(const DeviceCase& device) {
    ChildOptions options;
    options.setup = [device] { return MakeDevice(device); };
    return options;
}

bool NoNamespace(const ChildProcess& child) { return child.exit_code() == kSetupUnavailable; }
constexpr const char* kNoNamespace = "cannot make a mount namespace with its own /dev here (needs root)";

struct UnusableDevice {
    const char* why;
    Stand stand;
    const char* reason;
};

void PrintTo(const UnusableDevice& u, std::ostream* os) { *os << u.why; }

class DeviceProgramStartUp : public testing::TestWithParam<UnusableDevice> {};

TEST_P(DeviceProgramStartUp, NamesTheDeviceAndTheReasonAndExitsOne) {
    ScratchDirectory scratch;
    WriteFile(scratch / "null", "");
    ChildProcess child({kDeviceProgram}, InNamespace({GetParam().stand, scratch.path()}));
    ASSERT_TRUE(child.Wait(std::chrono::seconds(60))) << "the program kept running";
    if (NoNamespace(child)) GTEST_SKIP() << kNoNamespace;

    EXPECT_EQ(child.exit_code(), 1);
    EXPECT_EQ(child.standard_error(), std::string("playfield: /dev/fb0: ") + GetParam().reason + "\n");
    EXPECT_EQ(child.standard_output(), "");
}

INSTANTIATE_TEST_SUITE_P(
    Table, DeviceProgramStartUp,
    testing::Values(UnusableDevice{"no device", Stand::nothing, "No such file or directory"},
                    UnusableDevice{"a directory", Stand::directory, "Is a directory"},
                    UnusableDevice{"a device that cannot be mapped", Stand::null_device, "No such device"}));

// A regular file does not answer the mode query and maps like memory: the
// program goes on and plays into it.
TEST(DeviceProgram, PlaysIntoADeviceThatDoesNotAnswerTheModeQuery) {
    ScratchDirectory scratch;
    WriteFile(scratch / "fb0", std::string(kFrameBytes, '\0'));
    ChildProcess child({kDeviceProgram}, InNamespace({Stand::regular_file, scratch.path()}));

    std::string frame;
    for (int tries = 0; tries < 6000 && child.Running(); ++tries) {
        frame = ReadFile(scratch / "fb0");
        if (frame != std::string(kFrameBytes, '\0')) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    const bool still_running = child.Running();
    child.Kill();
    if (NoNamespace(child)) GTEST_SKIP() << kNoNamespace;

    EXPECT_TRUE(still_running) << child.standard_error();
    EXPECT_EQ(child.standard_error(), "");
    EXPECT_EQ(frame.size(), kFrameBytes);
    EXPECT_NE(frame, std::string(kFrameBytes, '\0')) << "no frame reached the device";
}

}  // namespace
